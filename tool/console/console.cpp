#include "tool/console/console.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <string_view>

#include "tool/console/terminal.h"

namespace {

using terminal::Sink;
using terminal::Stream;

terminal::Sinks sinks;

// The build's version, from the project's.
constexpr char kVersionNumber[] = D88CUT_VERSION;

// Where a format takes its name, and then its reason.
constexpr std::string_view kNameMark = "%s";
// A line has at most this many marks: a name and a reason.
constexpr std::size_t kMaxFills = 2;
constexpr std::size_t kMaxPieces = 2 * kMaxFills + 1;
// Any reason with its error number, in either form.
constexpr std::size_t kReasonRoom = 64;
constexpr std::size_t kNumberRoom = 12;  // any int in decimal
static_assert(std::end(msg::kWriteReasons)[-1].why == WriteError::Other &&
                  std::end(msg::kWriteReasons)[-1].text.utf8.size() + kNumberRoom <= kReasonRoom,
              "the last reason is the one with a number, and it fits");

Sink SinkOf(Stream stream) {
    return stream == Stream::Out ? sinks.out : sinks.err;
}

// The text in the form its stream's sink takes.
std::string_view Form(Stream stream, const msg::Text& text) {
    return SinkOf(stream) == Sink::Utf8Terminal ? text.utf8 : text.sjis;
}

// The format as one line, each "%s" in turn standing for the next of `fills`.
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

void Print(Stream stream, const msg::Text& text, std::string_view name) {
    const std::array fills = {name};
    Print(stream, Form(stream, text), fills);
}

// The reason in the form of `stream`, made in `room`; "%s" in it stands for
// the error number.
std::string_view Reason(Stream stream, WriteFailure failure, char (&room)[kReasonRoom]) {
    const msg::Text* text = &std::end(msg::kWriteReasons)[-1].text;  // Other, for any error not in the table
    for (const msg::WriteReason& reason : msg::kWriteReasons) {
        if (reason.why == failure.why) {
            text = &reason.text;
        }
    }
    const std::string_view format = Form(stream, *text);
    const std::size_t mark = format.find(kNameMark);
    if (mark == std::string_view::npos) {
        return format;
    }
    char digits[kNumberRoom];
    char* digits_end = std::to_chars(digits, digits + kNumberRoom, failure.code).ptr;
    const std::size_t after = mark + kNameMark.size();
    char* end = std::copy_n(format.data(), mark, room);
    end = std::copy(+digits, digits_end, end);
    end = std::copy_n(format.data() + after, format.size() - after, end);
    return {room, static_cast<std::size_t>(end - room)};
}

void ComplainWithReason(const msg::Text& text, const char* name, WriteFailure failure) {
    char room[kReasonRoom];
    const std::array fills = {std::string_view(name), Reason(Stream::Err, failure, room)};
    Print(Stream::Err, Form(Stream::Err, text), fills);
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
    Complain(msg::kShortfall);
}

void ConsoleEvents::Cutting(const char* name, std::span<const std::uint8_t> /*bytes*/) {
    Say(msg::kCutting, name);
}

void ConsoleEvents::CannotWrite(const char* name, WriteFailure failure) {
    ComplainWithReason(msg::kCannotWrite, name, failure);
}

void ConsoleEvents::FolderNotFlushed(const char* folder, WriteFailure failure) {
    ComplainWithReason(msg::kFolderNotFlushed, folder, failure);
}

// The same words as a file that cannot be opened.
void ConsoleEvents::InputFailed() {
    Complain(msg::kCannotOpen);
}

bool InOwnWindow() {
    return terminal::OwnWindow();
}
