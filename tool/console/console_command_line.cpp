// What the console says only where the tool runs as a command: the help and
// the version it is asked for, and why a file could not be put in place.
#include <algorithm>
#include <array>
#include <charconv>

#include "tool/console/console.h"
#include "tool/console/lines.h"

namespace {

using terminal::Stream;

// The build's version, from the project's.
constexpr char kVersionNumber[] = D88CUT_VERSION;

constexpr std::string_view kNumberMark = "%s";
// Any reason with its error number, in either form.
constexpr std::size_t kReasonRoom = 64;
constexpr std::size_t kNumberRoom = 12;  // any int in decimal
static_assert(std::end(msg::kWriteReasons)[-1].why == WriteError::Other &&
                  std::end(msg::kWriteReasons)[-1].text.utf8.size() + kNumberRoom <= kReasonRoom,
              "the last reason is the one with a number, and it fits");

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
    const std::size_t mark = format.find(kNumberMark);
    if (mark == std::string_view::npos) {
        return format;
    }
    char digits[kNumberRoom];
    char* digits_end = std::to_chars(digits, digits + kNumberRoom, failure.code).ptr;
    const std::size_t after = mark + kNumberMark.size();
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

// The usage line as a bad command line gets it, but on standard output.
void ConsoleEvents::Say(const ev::Help& help) {
    ::Say(msg::kUsage, help.program != nullptr ? help.program : msg::kProgramName);
    ::Say(msg::kHelp);
}

void ConsoleEvents::Say(const ev::Version& /*version*/) {
    ::Say(msg::kVersion, kVersionNumber);
}

void ConsoleEvents::Say(const ev::CannotWrite& cannot) {
    ComplainWithReason(msg::kCannotWrite, cannot.name, cannot.failure);
}

void ConsoleEvents::Say(const ev::FolderNotFlushed& not_flushed) {
    ComplainWithReason(msg::kFolderNotFlushed, not_flushed.folder, not_flushed.failure);
}
