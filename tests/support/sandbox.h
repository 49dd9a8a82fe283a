// Runs the built executable as a user would: in a fresh, empty working
// directory, capturing everything it leaves behind.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fixtures/d88_builder.h"
#include "fixtures/expected.h"
#include "fixtures/text.h"
#include "support/platform.h"

namespace d88test {

struct RunResult {
    int status = -1;  // exit status, -1 when the process did not exit normally
    int signal = 0;   // the signal that ended it, where the platform has them
    std::string out;
    std::string err;
    // Every entry of the working directory afterwards: a file's bytes; a
    // directory as "NAME/", a symbolic link as "NAME@" and anything else
    // (a FIFO, a device) as "NAME|", with no bytes. On Windows a hidden or
    // read-only entry has " [hidden]" or " [read-only]" after its name.
    Files files;
    // For a run of the faults build, its log of the calls it made
    // (kLogVariable in support/faults.h).
    std::string calls;
};

// How a run's surroundings differ from a plain one.
struct RunOptions {
    std::string argv0 = "d88cut";  // the name the program is run by
    platform::Stdout stdout_to = platform::Stdout::File;
    // Where the platform can (platform::CanLimitFileSize): no file the
    // program writes may grow past this.
    std::optional<std::uint64_t> file_size_limit;
    // Both streams into one file, as `2>&1` sends them: `out` holds both,
    // `err` nothing.
    bool streams_together = false;
};

class Sandbox {
public:
    Sandbox();
    ~Sandbox();
    Sandbox(const Sandbox&) = delete;
    Sandbox& operator=(const Sandbox&) = delete;

    // The directory the tool runs in, empty until a test puts something there.
    const std::filesystem::path& Work() const { return work_; }
    // Writes a D88 file outside the working directory and returns its path.
    std::filesystem::path WriteImage(const Buffer& bytes) const;
    // The directory WriteImage writes to, outside the working directory.
    std::filesystem::path Inputs() const { return root_ / "in"; }
    // Runs d88cut with `args` (UTF-8) in the surroundings `options` give.
    RunResult Run(const std::vector<std::string>& args, const RunOptions& options = {}) const;
    // Writes `file` as the D88 file (WriteImage) and runs d88cut on it.
    RunResult RunOn(const Buffer& file, const RunOptions& options = {}) const;
    // Puts a file in the working directory at each name of `names`, holding
    // its own name (EarlierFiles), as a run before this one might have left
    // it; returns them.
    Files PutEarlierFiles(const Files& names) const;
    // How d88cut is started with `args` in the working directory, for the
    // runs on a terminal or console of the platform's.
    platform::Launch LaunchOf(const std::vector<std::string>& args) const;
    // Runs another program the same way.
    RunResult RunProgram(const std::string& path, const std::vector<std::string>& args) const;
    // Runs the tool built with faults planted in its reads and writes, under
    // `plan`, a D88CUT_FAULT value (support/faults.h), or none when it is
    // empty; only where HasFaults().
    RunResult RunWithFaults(const std::string& plan, const std::vector<std::string>& args) const;
    static bool HasFaults();
    // Whether a faults build exists that can fail at least the writes,
    // flushes and renames of output files (on Windows, nothing more); its
    // plan is run by RunWithFaults.
    static bool HasWriteFaults();

private:
    platform::Launch Prepare(const std::string& program, const std::string& argv0,
                             const std::vector<std::string>& args) const;
    RunResult Launch(const platform::Launch& launch) const;

    std::filesystem::path root_;
    std::filesystem::path work_;
};

// Runs d88cut on `file` in a sandbox of its own, which is gone afterwards.
RunResult RunOn(const Buffer& file, const RunOptions& options = {});

// The entries of a directory as RunResult::files lists them.
Files ListFiles(const std::filesystem::path& dir);

// The path as UTF-8, the form the tool takes its arguments in everywhere.
std::string Utf8(const std::filesystem::path& path);

}  // namespace d88test
