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

// Where a format takes its name, and then its reason.
constexpr std::string_view kNameMark = "%s";
// A line has at most this many marks: a name and a reason.
constexpr std::size_t kMaxFills = 2;
constexpr std::size_t kMaxPieces = 2 * kMaxFills + 1;

Sink SinkOf(Stream stream) {
    return stream == Stream::Out ? sinks.out : sinks.err;
}

}  // namespace

std::string_view Form(Stream stream, const msg::Text& text) {
    return SinkOf(stream) == Sink::Utf8Terminal ? text.utf8 : text.sjis;
}

void Print(Stream stream, std::string_view format, std::span<const std::string_view> fills) {
    std::array<std::string_view, kMaxPieces> pieces;
    std::size_t count = 0;
    for (std::string_view fill : fills.first(fills.size() < kMaxFills ? fills.size() : kMaxFills)) {
        const std::size_t mark = format.find(kNameMark);
        if (mark == std::string_view::npos) {
            break;
        }
        // Cut by hand: substr would bring the library's exception machinery in.
        pieces[count++] = std::string_view(format.data(), mark);
        pieces[count++] = fill;
        const std::size_t after = mark + kNameMark.size();
        format = std::string_view(format.data() + after, format.size() - after);
    }
    pieces[count++] = format;
    terminal::WriteLine(stream, SinkOf(stream), std::span(pieces.data(), count));
}

namespace {

void Print(Stream stream, const msg::Text& text, std::string_view name) {
    const std::array fills = {name};
    ::Print(stream, Form(stream, text), fills);
}

}  // namespace

void OpenConsole() {
    sinks = terminal::LookAtStreams();
}

void Say(const msg::Text& message) {
    Print(Stream::Out, message, {});
}

void Say(const msg::Text& format, const char* name) {
    Print(Stream::Out, format, name);
}

void Complain(const msg::Text& message) {
    Print(Stream::Err, message, {});
}

void Complain(const msg::Text& format, const char* name) {
    Print(Stream::Err, format, name);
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
