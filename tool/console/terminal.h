// What the console layer needs from the system: where a stream goes, a line
// written in one write, and a window that the program has of its own. One
// implementation per platform.
#pragma once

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

Sinks LookAtStreams();

// Writes the pieces, Shift_JIS or (for a UTF-8 terminal) UTF-8, as one line
// in one write.
void WriteLine(Stream stream, Sink sink, std::span<const std::string_view> pieces);

// At the end of the run: where the program has a console window of its own
// (started from a file manager), says where the files went, or how to give
// it a file, and keeps the window open until Enter. Windows only: a
// terminal's window belongs to its shell, which stays when the program ends.
void HoldOwnWindow(bool given_a_file);

}  // namespace terminal
