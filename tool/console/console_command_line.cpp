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

constexpr std::size_t kNumberRoom = 12;  // any int in decimal

constexpr std::size_t LongestReason() {
    std::size_t longest = 0;
    for (const msg::WriteReason& reason : msg::kWriteReasons) {
        longest = std::max({longest, reason.text.sjis.size(), reason.text.utf8.size()});
    }
    return longest;
}

// Any reason with its error number, in either form.
constexpr std::size_t kReasonRoom = LongestReason() + kNumberRoom;

// The reason in the form of `stream`, made in `room`; "%s" in it stands for
// the error number.
std::string_view Reason(Stream stream, WriteFailure failure, char (&room)[kReasonRoom]) {
    char digits[kNumberRoom];
    const char* digits_end = std::to_chars(digits, digits + kNumberRoom, failure.code).ptr;
    const std::array number = {std::string_view(digits, static_cast<std::size_t>(digits_end - digits))};
    std::array<std::string_view, terminal::kMaxLinePieces> pieces;
    const std::size_t count = FillMarks(Form(stream, msg::ReasonOf(failure.why).text), number, pieces, 0);
    char* end = room;
    for (std::string_view piece : std::span(pieces.data(), count)) {
        end = std::copy(piece.begin(), piece.end(), end);
    }
    return {room, static_cast<std::size_t>(end - room)};
}

template <const msg::Text& kText>
void ComplainWithReason(const char* name, WriteFailure failure) {
    char room[kReasonRoom];
    Print<kText>(Stream::Err, name, Reason(Stream::Err, failure, room));
}

}  // namespace

// The usage line as a bad command line gets it, but on standard output.
void ConsoleEvents::Say(const ev::Help& help) {
    Print<msg::kUsage>(Stream::Out, help.program != nullptr ? help.program : msg::kProgramName);
    Print<msg::kHelp>(Stream::Out);
}

void ConsoleEvents::Say(const ev::Version& /*version*/) {
    Print<msg::kVersion>(Stream::Out, kVersionNumber);
}

void ConsoleEvents::Say(const ev::CannotWrite& cannot) {
    ComplainWithReason<msg::kCannotWrite>(cannot.name, cannot.failure);
}

void ConsoleEvents::Say(const ev::FolderNotFlushed& not_flushed) {
    ComplainWithReason<msg::kFolderNotFlushed>(not_flushed.folder, not_flushed.failure);
}
