// What the test support needs from the operating system: a fresh temporary
// folder, a program run with its streams sent to files, and Shift_JIS text.
// One implementation per platform.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace d88test::platform {

// A new, empty folder of its own under the system's temporary folder.
std::filesystem::path MakeTempDir();

// Where a program's standard output goes: the file `out`, or a stream that
// takes no byte (a pipe whose reader is gone, a full device).
enum class Stdout { File, ClosedPipe, FullDevice };

struct Launch {
    std::filesystem::path program;
    std::vector<std::string> argv;  // UTF-8, argument 0 first
    std::filesystem::path work;     // the working folder
    std::filesystem::path out;      // where standard output goes
    std::filesystem::path err;      // where standard error goes
    // Where the platform can: no file the program writes may grow past this.
    std::optional<std::uint64_t> file_size_limit;
    Stdout stdout_to = Stdout::File;
    std::vector<std::string> env;  // NAME=VALUE, added to the program's environment
};

// Runs the program to its end with no standard input (and, where files have
// permission bits, under umask 022); its exit status, or
// -1 when it did not exit normally. Where the platform has signals, the one
// that ended the program goes to `ended_by`, 0 when none did.
int Run(const Launch& launch, int* ended_by = nullptr);

// Whether a test here can make symbolic links, and limit the size of the
// files a program it runs writes; where not, the tests that need it skip.
bool CanMakeLinks();
bool CanLimitFileSize();
// Whether standard output can go to that kind of stream, and a program run
// be given an environment (and so the write-fault library) of its own.
bool CanSendStdoutTo(Stdout kind);
bool CanSetEnvironment();
// What replacing a file that is marked read-only does: Windows refuses it,
// elsewhere the directory decides and the file's bits are kept.
bool ReadOnlyFileIsKept();

// Holds the file open, sharing neither writes nor deletion, for as long as
// the returned object lives; null where no such hold exists.
std::shared_ptr<void> HoldOpen(const std::filesystem::path& path);

// Makes a FIFO at `path`; false where the platform has none.
bool MakeFifo(const std::filesystem::path& path);

// A device that opens but is no file to seek in.
std::string NullDevice();

// The text converted from UTF-8 to Shift_JIS.
std::string Sjis(std::string_view utf8);

}  // namespace d88test::platform
