#include <cstring>

#include "platform/page_imports.h"
#include "tool/console/terminal.h"

// In the page there is no terminal and no locale: each line goes to the
// page as its bytes, line end and all, and the page shows it as the tool
// printed it.
namespace terminal {

namespace {

// Longer than any message with the longest output name in it.
constexpr std::size_t kMaxLine = 256;

}  // namespace

// Every line has gone out as it was said.
void WriteHeldLines() {}

Sinks LookAtStreams() {
    return {};
}

void WriteLine(Stream stream, Sink /*sink*/, std::span<const std::string_view> pieces) {
    char line[kMaxLine];
    std::size_t length = 0;
    for (std::string_view piece : pieces) {
        const std::size_t room = kMaxLine - length;
        const std::size_t taken = piece.size() < room ? piece.size() : room;
        std::memcpy(line + length, piece.data(), taken);
        length += taken;
    }
    constexpr int kOut = 1;
    constexpr int kErr = 2;
    d88cut_line(stream == Stream::Out ? kOut : kErr, line, length);
}

}  // namespace terminal
