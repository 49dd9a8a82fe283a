// What the test support needs from the operating system: a fresh temporary
// folder, a program run with its streams sent to files or to a terminal or
// console of its own. One implementation per platform.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace d88test::platform {

// A new, empty folder of its own under the system's temporary folder.
std::filesystem::path MakeTempDir();

// Where a program's standard output goes: the file `out`, or a stream that
// takes no byte (a pipe whose reader is gone, a full device); or nowhere,
// standard input and output both closed, as `<&- >&-` leaves them.
enum class Stdout { File, ClosedPipe, FullDevice, Closed };

struct Launch {
    std::filesystem::path program;
    std::vector<std::string> argv;  // UTF-8, argument 0 first
    std::filesystem::path work;     // the working folder
    std::filesystem::path out;      // where standard output goes
    std::filesystem::path err;      // where standard error goes; the same path as `out`
                                    // has both streams share one open file, as `2>&1` does
    // Where the platform can: no file the program writes may grow past this.
    std::optional<std::uint64_t> file_size_limit;
    Stdout stdout_to = Stdout::File;
    std::vector<std::string> env;  // NAME=VALUE, added to the program's environment
};

// Runs the program to its end with no standard input (and, where files have
// permission bits, under umask 022, with no core dump, and a file-size
// limit's signal at its default action); its exit status, or
// -1 when it did not exit normally. Where the platform has signals, the one
// that ended the program goes to `ended_by`, 0 when none did.
int Run(const Launch& launch, int* ended_by = nullptr);

// What a person at a program's terminal or console window saw.
struct Screen {
    int status = -1;      // as Run returns it
    std::string shown;    // see RunOnTerminal and RunInOwnConsole
    std::string piped;    // standard error, where it went through a pipe
    bool waited = false;  // whether the program still ran once its prompt showed
};

// Runs the program in `launch.work` with its standard streams on a new
// pseudo-terminal, with LC_ALL set to `locale`; standard error instead
// through a pipe where `errors_through_pipe`. `shown` is every byte the
// terminal received. std::nullopt where there are no pseudo-terminals.
std::optional<Screen> RunOnTerminal(const Launch& launch, const std::string& locale, bool errors_through_pipe);

// Runs the program in `launch.work` as Explorer starts it: in a console of
// its own, which nothing else shares. Once the program has added a file to
// `writes_in` (or, where it writes nowhere, once it has had time to start),
// looks for `prompt` (UTF-8) on the console, notes whether the program waits
// there, and types Enter. `shown` is the console's text, as UTF-8: each row
// that holds anything, without its trailing blanks and with a line feed.
// Every wait is bounded; std::nullopt where there are no consoles.
std::optional<Screen> RunInOwnConsole(const Launch& launch, const std::string& prompt,
                                      const std::optional<std::filesystem::path>& writes_in);

// Whether the usage line shows argument 0 in Shift_JIS (where arguments
// arrive as UTF-16) rather than as the bytes it came as.
bool ShowsArgumentZeroInShiftJis();

// Whether a test here can make symbolic links, and limit the size of the
// files a program it runs writes; where not, the tests that need it skip.
bool CanMakeLinks();
bool CanLimitFileSize();
// Whether standard output can go to that kind of stream.
bool CanSendStdoutTo(Stdout kind);
// What replacing a file that is marked read-only does: Windows refuses it,
// elsewhere the directory decides and the file's bits are kept.
bool ReadOnlyFileIsKept();

// A drive's root that a test may write into (the wine prefix's own C:),
// where the platform has drives; std::nullopt elsewhere.
std::optional<std::filesystem::path> WritableDriveRoot();

// Holds the file open, sharing neither writes nor deletion, for as long as
// the returned object lives; null where no such hold exists.
std::shared_ptr<void> HoldOpen(const std::filesystem::path& path);

// Holds the file as a live run of the tool holds its temporary file (a
// lock on POSIX, an open handle that shares deletion alone on Windows), for
// as long as the returned object lives.
std::shared_ptr<void> HoldAsALiveRun(const std::filesystem::path& path);

// Makes the file one the user may not write (0444; for root, which may
// write any mode, the immutable flag; on Windows the read-only attribute)
// until the returned object is gone; null where that cannot be done here.
std::shared_ptr<void> MakeUnwritable(const std::filesystem::path& path);

// Makes a FIFO at `path`; false where the platform has none.
bool MakeFifo(const std::filesystem::path& path);

// How the listing of a folder marks an entry beyond its kind: on Windows a
// hidden or read-only file, which a user would not see or could not replace;
// elsewhere nothing.
std::string AttributeMarks(const std::filesystem::path& path);

// A device that opens but is no file to seek in.
std::string NullDevice();

}  // namespace d88test::platform
