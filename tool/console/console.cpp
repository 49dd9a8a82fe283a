/*
 * Tells a run's events as console lines. On hands each event to the handler for its type, which
 * picks the message and the stream, and PrintLine joins the message's words with the values for
 * its marks. The sinks set by OpenConsole decide which encoding a stream gets, so it has to run
 * before the first event. Finished writes out the lines still held.
 */
#include "tool/console/console.h"

#include <iterator>
#include <span>
#include <string_view>

#include "tool/console/lines.h"
#include "tool/console/terminal.h"

namespace {

using terminal::Sink;
using terminal::Stream;

terminal::Sinks sinks;

Sink SinkOf(Stream stream) {
    return stream == Stream::Out ? sinks.out : sinks.err;
}

}  // namespace

std::string_view Form(Stream stream, const msg::Text& text) {
    return SinkOf(stream) == Sink::Utf8Terminal ? text.utf8 : text.sjis;
}

void PrintLine(Stream stream, const msg::Text& text, const Line& line, std::string_view first,
               std::string_view second) {
    const Sink sink = SinkOf(stream);
    const bool utf8 = sink == Sink::Utf8Terminal;
    // The words and the text must come from the same encoding, since the words are cut out of that
    // text and the two differ in their bytes.
    const Words& words = utf8 ? line.utf8 : line.sjis;
    const std::string_view form = utf8 ? text.utf8 : text.sjis;
    // Words and values alternate, and the count passed on drops what the message has no mark for:
    // with one mark, 2 * 1 + 1 = 3 pieces go out, and `second` is left unused.
    const std::string_view pieces[] = {words.In(form, 0), first, words.In(form, 1), second, words.In(form, 2)};
    static_assert(std::size(pieces) == 2 * kMaxMarks + 1, "each of the words, and a value at each mark");
    terminal::WriteLine(stream, sink, std::span(pieces, 2 * words.marks + 1));
}

void OpenConsole() {
    sinks = terminal::LookAtStreams();
}

namespace {

void SayDisk(std::optional<DiskKind> disk) {
    if (!disk) {
        return;  // any other image is passed over silently
    }
    const bool a = disk->disk == Disk::A;
    if (disk->format == Format::Original) {
        a ? Print<msg::kOriginalA>(Stream::Out) : Print<msg::kOriginalB>(Stream::Out);
    } else {
        a ? Print<msg::kBackupA>(Stream::Out) : Print<msg::kBackupB>(Stream::Out);
    }
}

}  // namespace

// Only the events that have a line of the console's own print anything.
void ConsoleEvents::On(const Event& event) {
    // The handler taking any type is chosen only when no other fits, so an event type added
    // without a handler here still compiles and prints nothing.
    Dispatch(event, Overloaded{
                        [](const ev::BadCommandLine& e) {
                            Print<msg::kUsage>(Stream::Err, e.program != nullptr ? e.program : msg::kProgramName);
                        },
                        [](const ev::CannotOpen&) { Print<msg::kCannotOpen>(Stream::Err); },
                        [](const ev::Help& e) { Say(e); },
                        [](const ev::Version& e) { Say(e); },
                        [](const ev::Examined& e) { SayDisk(e.disk); },
                        [](const ev::UnsupportedFormat&) { Print<msg::kUnsupportedFormat>(Stream::Err); },
                        [](const ev::RunFellShort&) { Print<msg::kShortfall>(Stream::Err); },
                        [](const ev::Cutting& e) { Print<msg::kCutting>(Stream::Out, e.name); },
                        [](const ev::CannotWrite& e) { Say(e); },
                        [](const ev::FolderNotFlushed& e) { Say(e); },
                        // The same words as a file that cannot be opened.
                        [](const ev::InputFailed&) { Print<msg::kCannotOpen>(Stream::Err); },
                        [](const ev::Finished&) { terminal::WriteHeldLines(); },
                        [](const auto&) {},
                    });
}
