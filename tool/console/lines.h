// A line made of a message and what fills its "%s" marks. The filler is
// shared by every edge that words a line (the console, the command line's
// reasons, the window); the rest belongs to the console layer.
#pragma once

#include <cstddef>
#include <cstdint>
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

// The most marks a console message has: a name and a reason.
inline constexpr std::size_t kMaxMarks = 2;
static_assert(2 * kMaxMarks + 1 <= terminal::kMaxLinePieces, "its words and values are one line's pieces");

// One form of a message as the words before, between and after its marks,
// each told by where it lies in the form: offsets, unlike views, need no
// relocation when the tool is loaded.
struct Words {
    struct Span {
        std::uint16_t from = 0;
        std::uint16_t to = 0;
    };
    Span at[kMaxMarks + 1];
    std::uint8_t marks = 0;

    // Words `i` of `form`, the form these were cut from.
    constexpr std::string_view In(std::string_view form, std::size_t i) const {
        return {form.data() + at[i].from, static_cast<std::size_t>(at[i].to - at[i].from)};
    }
};

// `format` filled with nothing: every other piece is its words.
constexpr Words WordsOf(std::string_view format) {
    std::string_view pieces[2 * kMaxMarks + 2];  // one past a line's, to tell a text with more marks
    const std::size_t count = FillMarks(format, {}, pieces, 0);
    Words words;
    words.marks = static_cast<std::uint8_t>(count / 2);
    for (std::size_t i = 0; i <= words.marks && i <= kMaxMarks; ++i) {
        const auto from = static_cast<std::size_t>(pieces[2 * i].data() - format.data());
        words.at[i] = {.from = static_cast<std::uint16_t>(from),
                       .to = static_cast<std::uint16_t>(from + pieces[2 * i].size())};
    }
    return words;
}

// Where a message's two forms are cut at their marks: numbers alone, so
// that every message's cuts are read-only data the loader never touches.
struct Line {
    Words sjis;
    Words utf8;
};

// Each message the console says, cut where the tool is built, so that a
// line costs no search for its marks.
template <const msg::Text& kText>
inline constexpr Line kLine = [] {
    static_assert(kText.sjis.size() <= UINT16_MAX && kText.utf8.size() <= UINT16_MAX, "offsets reach every byte");
    constexpr Line line = {.sjis = WordsOf(kText.sjis), .utf8 = WordsOf(kText.utf8)};
    static_assert(line.sjis.marks <= kMaxMarks && line.utf8.marks == line.sjis.marks,
                  "both forms take the same values, no more than a line has room for");
    return line;
}();

// The text in the form its stream's sink takes.
std::string_view Form(terminal::Stream stream, const msg::Text& text);

// `text`, cut as `line` says, as one line on `stream`, its first mark
// standing for `first` and its second for `second`.
void PrintLine(terminal::Stream stream, const msg::Text& text, const Line& line, std::string_view first = {},
               std::string_view second = {});

// The message as one line on `stream`, cut where the tool is built.
template <const msg::Text& kText>
void Print(terminal::Stream stream, std::string_view first = {}, std::string_view second = {}) {
    PrintLine(stream, kText, kLine<kText>, first, second);
}
