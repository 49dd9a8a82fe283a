#include "tool/console/console.h"

#include <algorithm>
#include <array>
#include <charconv>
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

void PrintFilled(Stream stream, std::string_view format, std::span<const std::string_view> fills) {
    std::array<std::string_view, terminal::kMaxLinePieces> pieces;
    const std::size_t count = FillMarks(format, fills, pieces, 0);
    terminal::WriteLine(stream, SinkOf(stream), std::span(pieces.data(), count));
}

namespace {

void PrintNamed(Stream stream, const msg::Text& text, std::string_view name) {
    const std::array fills = {name};
    PrintFilled(stream, Form(stream, text), fills);
}

}  // namespace

void OpenConsole() {
    sinks = terminal::LookAtStreams();
}

void Say(const msg::Text& message) {
    PrintFilled(Stream::Out, Form(Stream::Out, message), {});
}

void Say(const msg::Text& format, const char* name) {
    PrintNamed(Stream::Out, format, name);
}

void Complain(const msg::Text& message) {
    PrintFilled(Stream::Err, Form(Stream::Err, message), {});
}

void Complain(const msg::Text& format, const char* name) {
    PrintNamed(Stream::Err, format, name);
}

namespace {

void SayDisk(std::optional<DiskKind> disk) {
    if (!disk) {
        return;  // any other image is passed over silently
    }
    const bool a = disk->disk == Disk::A;
    if (disk->format == Format::Original) {
        Say(a ? msg::kOriginalA : msg::kOriginalB);
    } else {
        Say(a ? msg::kBackupA : msg::kBackupB);
    }
}

}  // namespace

// Only the events that have a line of the console's own print anything.
void ConsoleEvents::On(const Event& event) {
    std::visit(Overloaded{
                   [](const ev::BadCommandLine& e) {
                       Complain(msg::kUsage, e.program != nullptr ? e.program : msg::kProgramName);
                   },
                   [](const ev::CannotOpen&) { Complain(msg::kCannotOpen); },
                   [](const ev::Help& e) { Say(e); },
                   [](const ev::Version& e) { Say(e); },
                   [](const ev::Examined& e) { SayDisk(e.disk); },
                   [](const ev::UnsupportedFormat&) { Complain(msg::kUnsupportedFormat); },
                   [](const ev::RunFellShort&) { Complain(msg::kShortfall); },
                   [](const ev::Cutting& e) { ::Say(msg::kCutting, e.name); },
                   [](const ev::CannotWrite& e) { Say(e); },
                   [](const ev::FolderNotFlushed& e) { Say(e); },
                   // The same words as a file that cannot be opened.
                   [](const ev::InputFailed&) { Complain(msg::kCannotOpen); },
                   [](const ev::Finished&) { terminal::WriteHeldLines(); },
                   [](const auto&) {},
               },
               event);
}
