// What the console layer needs from the system: where a stream goes, a line
// written in one write, and the facts about a window that the program has
// of its own. Every text comes from the console layer; this seam only
// carries it. One implementation per platform.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

namespace terminal {

enum class Stream { Out, Err };

// How a person will see a stream's text; decided once, at start.
enum class Sink { Bytes, Utf8Terminal, WindowsConsole };

struct Sinks {
    Sink out = Sink::Bytes;
    Sink err = Sink::Bytes;
};

// Also makes a stream that can no longer be written (a closed pipe) cost
// no more than its lines.
Sinks LookAtStreams();

// The most pieces a line is written in: a format split at its two "%s"
// marks, and what fills them.
inline constexpr std::size_t kMaxLinePieces = 5;

// Writes the pieces (at most kMaxLinePieces of them), Shift_JIS or (for a
// UTF-8 terminal) UTF-8, as one line in one write; where a platform holds
// lines for a file or a pipe, with the others held.
void WriteLine(Stream stream, Sink sink, std::span<const std::string_view> pieces);

// Writes every line held, in the order said. Called when the run ends, and
// before a signal ends it: async-signal-safe.
void WriteHeldLines();

// The Windows build alone has these, for its drop loop: a program elsewhere
// never has a window of its own.

// Whether, as LookAtStreams found, the program has a console window of its
// own, which nothing else shares and which closes when it ends: so a file
// manager starts it, for a double-click or files dropped on it. Never so
// where a terminal belongs to its shell.
bool OwnWindow();

// Shows the UTF-8 pieces as one line in that window; a path there may be in
// any script.
void ShowInWindow(std::span<const std::string_view> utf8_pieces);

// How many columns a row of that window holds, past which a line wraps; 0
// when it cannot be told.
std::size_t WindowColumns();

// Writes the current folder's full path, UTF-8, into `out`; its length, or
// 0 when it cannot be told or does not fit.
std::size_t CurrentFolder(std::span<char> out);

// Returns once Enter is pressed in that window, or it can no longer be read.
void WaitForEnter();

}  // namespace terminal
