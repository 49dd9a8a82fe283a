#include "tool/console/console.h"

#include <array>
#include <string_view>

#include "tool/console/terminal.h"

namespace {

using terminal::Sink;
using terminal::Stream;

terminal::Sinks sinks;

// The build's version, from the project's.
constexpr char kVersionNumber[] = D88CUT_VERSION;

// Where a format takes its name.
constexpr std::string_view kNameMark = "%s";

// The line in the form its stream's sink takes, with the one "%s" of the
// format, if any, standing for `name`.
void Print(Stream stream, const msg::Text& text, std::string_view name) {
    const Sink sink = stream == Stream::Out ? sinks.out : sinks.err;
    const std::string_view format = sink == Sink::Utf8Terminal ? text.utf8 : text.sjis;
    const std::size_t mark = format.find(kNameMark);
    if (mark == std::string_view::npos) {
        terminal::WriteLine(stream, sink, std::array{format});
        return;
    }
    // Cut by hand: substr would bring the library's exception machinery in.
    const std::string_view head(format.data(), mark);
    const std::size_t after = mark + kNameMark.size();
    const std::string_view tail(format.data() + after, format.size() - after);
    terminal::WriteLine(stream, sink, std::array{head, name, tail});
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

void ConsoleEvents::BadCommandLine(const char* program) {
    Complain(msg::kUsage, program != nullptr ? program : msg::kProgramName);
}

void ConsoleEvents::CannotOpen() {
    Complain(msg::kCannotOpen);
}

// The usage line as a bad command line gets it, but on standard output.
void ConsoleEvents::Help(const char* program) {
    Say(msg::kUsage, program != nullptr ? program : msg::kProgramName);
    Say(msg::kHelp);
}

void ConsoleEvents::Version() {
    Say(msg::kVersion, kVersionNumber);
}

void ConsoleEvents::Examined(int /*image*/, std::optional<DiskKind> disk) {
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

void ConsoleEvents::UnsupportedFormat(int /*image*/) {
    Complain(msg::kUnsupportedFormat);
}

void ConsoleEvents::RunFellShort(Shortfall /*why*/) {
    Complain(msg::kWrongImage);
}

void ConsoleEvents::Cutting(const char* name, std::span<const std::uint8_t> /*bytes*/) {
    Say(msg::kCutting, name);
}

void ConsoleEvents::CannotWrite(const char* name, WriteFailure /*failure*/) {
    Complain(msg::kCannotWrite, name);
}

// The same words as a file that cannot be opened.
void ConsoleEvents::InputFailed() {
    Complain(msg::kCannotOpen);
}

void CloseConsole(bool given_a_file) {
    terminal::HoldOwnWindow(given_a_file);
}
