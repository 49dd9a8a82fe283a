#include "tool/console/console.h"

#include <iterator>
#include <span>
#include <string_view>

#include "tool/console/lines.h"
#include "tool/console/terminal.h"

namespace {

using terminal::Sink;
using terminal::Stream;

terminal::Sinks sinks;

Sink SinkOf(Stream stream) {
    return stream == Stream::Out ? sinks.out : sinks.err;
}

}  // namespace

std::string_view Form(Stream stream, const msg::Text& text) {
    return SinkOf(stream) == Sink::Utf8Terminal ? text.utf8 : text.sjis;
}

void PrintLine(Stream stream, const Line& line, std::string_view first, std::string_view second) {
    const Sink sink = SinkOf(stream);
    const Words& words = sink == Sink::Utf8Terminal ? line.utf8 : line.sjis;
    const std::string_view pieces[] = {words.at[0], first, words.at[1], second, words.at[2]};
    static_assert(std::size(pieces) == 2 * kMaxMarks + 1, "each of the words, and a value at each mark");
    terminal::WriteLine(stream, sink, std::span(pieces, 2 * words.marks + 1));
}

void OpenConsole() {
    sinks = terminal::LookAtStreams();
}

namespace {

void SayDisk(std::optional<DiskKind> disk) {
    if (!disk) {
        return;  // any other image is passed over silently
    }
    const bool a = disk->disk == Disk::A;
    if (disk->format == Format::Original) {
        PrintLine(Stream::Out, a ? kLine<msg::kOriginalA> : kLine<msg::kOriginalB>);
    } else {
        PrintLine(Stream::Out, a ? kLine<msg::kBackupA> : kLine<msg::kBackupB>);
    }
}

}  // namespace

// Only the events that have a line of the console's own print anything.
void ConsoleEvents::On(const Event& event) {
    std::visit(Overloaded{
                   [](const ev::BadCommandLine& e) {
                       PrintLine(Stream::Err, kLine<msg::kUsage>, e.program != nullptr ? e.program : msg::kProgramName);
                   },
                   [](const ev::CannotOpen&) { PrintLine(Stream::Err, kLine<msg::kCannotOpen>); },
                   [](const ev::Help& e) { Say(e); },
                   [](const ev::Version& e) { Say(e); },
                   [](const ev::Examined& e) { SayDisk(e.disk); },
                   [](const ev::UnsupportedFormat&) { PrintLine(Stream::Err, kLine<msg::kUnsupportedFormat>); },
                   [](const ev::RunFellShort&) { PrintLine(Stream::Err, kLine<msg::kShortfall>); },
                   [](const ev::Cutting& e) { PrintLine(Stream::Out, kLine<msg::kCutting>, e.name); },
                   [](const ev::CannotWrite& e) { Say(e); },
                   [](const ev::FolderNotFlushed& e) { Say(e); },
                   // The same words as a file that cannot be opened.
                   [](const ev::InputFailed&) { PrintLine(Stream::Err, kLine<msg::kCannotOpen>); },
                   [](const ev::Finished&) { terminal::WriteHeldLines(); },
                   [](const auto&) {},
               },
               event);
}
