// Runs the built executable as a user would: in a fresh, empty working
// directory, capturing everything it leaves behind.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "support/d88_builder.h"

namespace d88test {

struct RunResult {
    int status = -1;  // exit status, -1 when the process did not exit normally
    std::string out;
    std::string err;
    // Every entry of the working directory afterwards: a file's bytes; a
    // directory as "NAME/" and a symbolic link as "NAME@", with no bytes.
    std::map<std::string, Bytes> files;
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
    std::filesystem::path WriteImage(const Bytes& bytes) const;
    // The directory WriteImage writes to, outside the working directory.
    std::filesystem::path Inputs() const { return root_ / "in"; }
    // Runs d88cut with `args` after the program name `argv0`.
    RunResult Run(const std::vector<std::string>& args, const std::string& argv0 = "d88cut") const;
    // Runs another program the same way.
    RunResult RunProgram(const std::string& path, const std::vector<std::string>& args) const;

private:
    RunResult Launch(const std::string& program, const std::string& argv0, const std::vector<std::string>& args) const;

    std::filesystem::path root_;
    std::filesystem::path work_;
};

// The entries of a directory as RunResult::files lists them.
std::map<std::string, Bytes> ListFiles(const std::filesystem::path& dir);

// The text converted from UTF-8 to the Shift_JIS bytes the tool prints.
std::string Sjis(std::string_view utf8);

}  // namespace d88test
