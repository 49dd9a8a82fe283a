#include <langinfo.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstring>

#include "tool/console/terminal.h"

namespace terminal {

namespace {

int Descriptor(Stream stream) {
    return stream == Stream::Out ? STDOUT_FILENO : STDERR_FILENO;
}

}  // namespace

// A terminal shows the user's locale's characters; a file or a pipe keeps
// the bytes as they are, for whatever reads them.
Sinks LookAtStreams() {
    // A closed pipe or terminal then fails its writes, which cost nothing
    // but the lines, rather than ending the run mid-file.
    std::signal(SIGPIPE, SIG_IGN);
    const bool out_terminal = isatty(Descriptor(Stream::Out)) == 1;
    const bool err_terminal = isatty(Descriptor(Stream::Err)) == 1;
    if (!out_terminal && !err_terminal) {
        return {};  // the locale matters to a terminal alone, and costs a run more than its work
    }
    std::setlocale(LC_CTYPE, "");
    const bool utf8 = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
    const auto sink = [utf8](bool shown) { return utf8 && shown ? Sink::Utf8Terminal : Sink::Bytes; };
    return {.out = sink(out_terminal), .err = sink(err_terminal)};
}

// One writev; a terminal may take less at a time, so the rest follows.
void WriteLine(Stream stream, Sink /*sink*/, std::span<const std::string_view> pieces) {
    iovec parts[kMaxLinePieces] = {};
    int count = 0;
    for (std::string_view piece : pieces.first(pieces.size() < kMaxLinePieces ? pieces.size() : kMaxLinePieces)) {
        parts[count++] = {.iov_base = const_cast<char*>(piece.data()), .iov_len = piece.size()};
    }
    iovec* next = parts;
    while (count > 0) {
        const ssize_t written = writev(Descriptor(stream), next, count);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return;  // nowhere left to say it
        }
        auto left = static_cast<std::size_t>(written);
        while (count > 0 && left >= next->iov_len) {
            left -= next->iov_len;
            ++next;
            --count;
        }
        if (count > 0) {
            next->iov_base = static_cast<char*>(next->iov_base) + left;
            next->iov_len -= left;
        }
    }
}

}  // namespace terminal
