#include <langinfo.h>
#include <sys/uio.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstring>
#include <iterator>

#include "platform/signal_set_posix.h"
#include "tool/console/terminal.h"

namespace terminal {

namespace {

// Lines held for a file or a pipe, at most: more than a run of 64 images
// says on one stream between two lines on the other.
constexpr std::size_t kHeldRoom = 4096;

int Descriptor(Stream stream) {
    return stream == Stream::Out ? STDOUT_FILENO : STDERR_FILENO;
}

// Whether a stream's lines are held and written together: it is not a
// terminal, where a person reads each line as it comes.
bool held_out = false;
bool held_err = false;

// The lines held, all for one descriptor. The size and the descriptor are
// what a signal handler may read while the run adds a line: the bytes
// below the size are complete lines.
char held[kHeldRoom];
std::atomic<std::size_t> held_size{0};
std::atomic<int> held_fd{STDOUT_FILENO};
static_assert(std::atomic<std::size_t>::is_always_lock_free && std::atomic<int>::is_always_lock_free,
              "a signal handler reads them");

bool Held(Stream stream) {
    return stream == Stream::Out ? held_out : held_err;
}

// Every byte of `parts`; a terminal or a pipe may take less at a time, so
// the rest follows. One part, as the held lines are, goes by write, which
// the output files use too: the first use of each library call costs a run
// the loader's look-up. Async-signal-safe.
void WriteAll(int fd, iovec* next, int count) {
    while (count > 0) {
        const ssize_t written = count == 1 ? write(fd, next->iov_base, next->iov_len) : writev(fd, next, count);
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

void WriteDirectly(int fd, std::span<const std::string_view> pieces) {
    iovec parts[kMaxLinePieces] = {};
    int count = 0;
    for (std::string_view piece : pieces.first(pieces.size() < kMaxLinePieces ? pieces.size() : kMaxLinePieces)) {
        parts[count++] = {.iov_base = const_cast<char*>(piece.data()), .iov_len = piece.size()};
    }
    WriteAll(fd, parts, count);
}

}  // namespace

// A terminal shows the user's locale's characters; a file or a pipe keeps
// the bytes as they are, for whatever reads them.
Sinks LookAtStreams() {
    // A closed pipe or terminal then fails its writes, which cost nothing
    // but the lines, rather than ending the run mid-file.
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGPIPE, &ignore, nullptr);
    const bool out_terminal = isatty(Descriptor(Stream::Out)) == 1;
    const bool err_terminal = isatty(Descriptor(Stream::Err)) == 1;
    held_out = !out_terminal;
    held_err = !err_terminal;
    if (!out_terminal && !err_terminal) {
        return {};  // the locale matters to a terminal alone, and costs a run more than its work
    }
    std::setlocale(LC_CTYPE, "");
    const bool utf8 = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
    const auto sink = [utf8](bool shown) { return utf8 && shown ? Sink::Utf8Terminal : Sink::Bytes; };
    return {.out = sink(out_terminal), .err = sink(err_terminal)};
}

// With every signal held off, so that a handler never writes them a second time.
void WriteHeldLines() {
    if (held_size.load() == 0) {
        return;
    }
    sigset_t all;
    sigset_t before;
    os::FillSignalSet(all);
    sigprocmask(SIG_BLOCK, &all, &before);
    iovec part = {.iov_base = held, .iov_len = held_size.load()};
    WriteAll(held_fd.load(), &part, 1);
    held_size.store(0);
    sigprocmask(SIG_SETMASK, &before, nullptr);
}

namespace {

// What Hold answers for a line that does not fit after the lines held.
constexpr std::size_t kNoRoom = kHeldRoom + 1;

// Copies the pieces to the held lines from `at` on; returns where they end,
// or kNoRoom when they do not fit. The size is left for the caller to move
// once the line is whole.
std::size_t Hold(std::size_t at, std::span<const std::string_view> pieces) {
    char* end = held + at;
    for (std::string_view piece : pieces) {
        if (piece.size() > static_cast<std::size_t>(std::end(held) - end)) {
            return kNoRoom;
        }
        std::memcpy(end, piece.data(), piece.size());
        end += piece.size();
    }
    return static_cast<std::size_t>(end - held);
}

}  // namespace

// To a terminal at once, in one write. A file's or a pipe's lines wait
// with the others until a line for the other stream comes, the room is
// full or the run ends, so that both streams keep their order in one file.
void WriteLine(Stream stream, Sink /*sink*/, std::span<const std::string_view> pieces) {
    const int fd = Descriptor(stream);
    if (!Held(stream)) {
        WriteHeldLines();
        WriteDirectly(fd, pieces);
        return;
    }
    if (held_fd.load() != fd) {
        WriteHeldLines();
    }
    // A second time into the room the first one emptied.
    constexpr int kTries = 2;
    for (int tried = 0; tried < kTries; ++tried) {
        const std::size_t end = Hold(held_size.load(), pieces);
        if (end != kNoRoom) {
            held_fd.store(fd);
            held_size.store(end);  // the line is complete before the handler can see it
            return;
        }
        WriteHeldLines();
    }
    WriteDirectly(fd, pieces);  // longer than the whole room
}

}  // namespace terminal
