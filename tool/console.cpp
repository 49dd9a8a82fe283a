#include "tool/console.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// Room for any message with any output file's name; a longer line (a usage
// line with a long program path) is written in pieces.
constexpr std::size_t kLineSize = 256;

// Writes `format` with its one "%s" replaced by `name`, as one write where
// it fits, and without the cost of a printf parse for every line.
void Print(std::FILE* stream, const char* format, const char* name) {
    const char* mark = std::strstr(format, "%s");
    if (mark == nullptr) {
        std::fputs(format, stream);
        return;
    }
    const auto head = static_cast<std::size_t>(mark - format);
    const std::size_t middle = std::strlen(name);
    const char* tail = mark + 2;
    const std::size_t tail_length = std::strlen(tail);
    char line[kLineSize];
    if (head + middle + tail_length > sizeof line) {
        std::fwrite(format, 1, head, stream);
        std::fwrite(name, 1, middle, stream);
        std::fwrite(tail, 1, tail_length, stream);
        return;
    }
    // A line of bytes, never read as a string: no terminator.
    char* end = std::copy_n(format, head, line);
    end = std::copy_n(name, middle, end);
    end = std::copy_n(tail, tail_length, end);
    std::fwrite(line, 1, static_cast<std::size_t>(end - line), stream);
}

}  // namespace

void Say(const char* message) {
    std::fputs(message, stdout);
    std::fflush(stdout);
}

void Say(const char* format, const char* name) {
    Print(stdout, format, name);
    std::fflush(stdout);
}

void Complain(const char* message) {
    std::fputs(message, stderr);
}

void Complain(const char* format, const char* name) {
    Print(stderr, format, name);
}
