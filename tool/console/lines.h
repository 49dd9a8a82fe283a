// A line made of a message and what fills its "%s" marks. The filler is
// shared by every edge that words a line (the console, the command line's
// reasons, the window); the rest belongs to the console layer.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

#include "tool/console/messages.h"
#include "tool/console/terminal.h"

// Where a text takes its next value.
inline constexpr std::string_view kFillMark = "%s";

// Adds `format` to `pieces` from `count` on, each "%s" in turn standing for
// the next of `fills` (for nothing once they run out); pieces past the
// span's end are dropped. Returns the count after them.
constexpr std::size_t FillMarks(std::string_view format, std::span<const std::string_view> fills,
                                std::span<std::string_view> pieces, std::size_t count) {
    const auto add = [&](std::string_view piece) {
        if (count < pieces.size()) {
            pieces[count++] = piece;
        }
    };
    std::size_t next = 0;
    for (std::size_t mark = format.find(kFillMark); mark != std::string_view::npos; mark = format.find(kFillMark)) {
        add(std::string_view(format.data(), mark));  // substr would bring the library's exceptions in
        add(next < fills.size() ? fills[next++] : std::string_view{});
        format.remove_prefix(mark + kFillMark.size());
    }
    add(format);
    return count;
}

// The text in the form its stream's sink takes.
std::string_view Form(terminal::Stream stream, const msg::Text& text);

// The format as one line, each "%s" in turn standing for the next of `fills`.
void PrintFilled(terminal::Stream stream, std::string_view format, std::span<const std::string_view> fills);
