/*
 * Prints a message as one line on the output or error stream: the sinks that OpenConsole stores
 * decide between its UTF-8 and Shift_JIS text, and Print sets a name in place of the mark.
 */
#include "tool/console.h"

#include <array>
#include <string_view>

#include "tool/terminal.h"

namespace {

using terminal::Sink;
using terminal::Stream;

terminal::Sinks sinks;

// The line in the form its stream's sink takes, with the one "%s" of the
// format, if any, standing for `name`.
void Print(Stream stream, const msg::Text& text, std::string_view name) {
    const Sink sink = stream == Stream::Out ? sinks.out : sinks.err;
    const std::string_view format = sink == Sink::Utf8Terminal ? text.utf8 : text.sjis;
    // Only the first mark is replaced. In "Cut %s!" it is at 4, so the line is "Cut ", the name,
    // and the rest from byte 6.
    const std::size_t mark = format.find("%s");
    if (mark == std::string_view::npos) {
        terminal::WriteLine(stream, sink, std::array{format});
        return;
    }
    terminal::WriteLine(stream, sink, std::array{format.substr(0, mark), name, format.substr(mark + 2)});
}

}  // namespace

void OpenConsole() {
    sinks = terminal::LookAtStreams();
}

void Say(const msg::Text& message) {
    Print(Stream::Out, message, {});
}

void Say(const msg::Text& format, const char* name) {
    // `name` must not be null: its length is found by reading up to its terminating zero.
    Print(Stream::Out, format, name);
}

void Complain(const msg::Text& message) {
    Print(Stream::Err, message, {});
}

void Complain(const msg::Text& format, const char* name) {
    Print(Stream::Err, format, name);
}

void CloseConsole(bool given_a_file) {
    terminal::HoldOwnWindow(given_a_file);
}
