// What the test support needs from the operating system: a fresh temporary
// folder, a program run with its streams sent to files, and Shift_JIS text.
// One implementation per platform.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace d88test::platform {

// A new, empty folder of its own under the system's temporary folder.
std::filesystem::path MakeTempDir();

struct Launch {
    std::filesystem::path program;
    std::vector<std::string> argv;  // UTF-8, argument 0 first
    std::filesystem::path work;     // the working folder
    std::filesystem::path out;      // where standard output goes
    std::filesystem::path err;      // where standard error goes
    // Where the platform can: no file the program writes may grow past this.
    std::optional<std::uint64_t> file_size_limit;
    // NAME=VALUE, added to the environment the program inherits.
    std::vector<std::string> environment;
};

// Runs the program to its end with no standard input; its exit status, or
// -1 when it did not exit normally.
int Run(const Launch& launch);

// Whether a test here can make symbolic links, and limit the size of the
// files a program it runs writes; where not, the tests that need it skip.
bool CanMakeLinks();
bool CanLimitFileSize();

// Makes a FIFO at `path`; false where the platform has none.
bool MakeFifo(const std::filesystem::path& path);

// A device that opens but is no file to seek in.
std::string NullDevice();

// The text converted from UTF-8 to Shift_JIS.
std::string Sjis(std::string_view utf8);

}  // namespace d88test::platform
