// The whole tool on any bytes: the input is the D88 file named on its
// command line, run with a workspace as fresh as at process start, in a
// private directory that must afterwards hold nothing but the fixed
// output files.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string_view>

#include "fuzz/scratch.h"
#include "tool/console/console.h"
#include "tool/entry.h"

namespace {

constexpr std::string_view kOutputs[] = {"DRIVER", "MUS00", "MUS01", "MUS02", "MUS03",
                                         "MUS04",  "MUS05", "MUS06", "MUS07"};

bool OnlyOutputsPresent() {
    for (const auto& entry : std::filesystem::directory_iterator(".")) {
        const std::string name = entry.path().filename().string();
        bool known = false;
        for (std::string_view output : kOutputs) {
            known = known || name == output;
        }
        if (!known || !entry.is_regular_file()) {
            return false;
        }
    }
    return true;
}

}  // namespace

// The tool runs in a directory of its own, beside the input file.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const std::filesystem::path out = std::filesystem::path(fuzz::ScratchDir()) / "out";
    std::filesystem::create_directory(out);
    if (chdir(out.c_str()) != 0) {
        std::abort();
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string& path = fuzz::WriteInput(data, size);
    const auto workspace = std::make_unique<Workspace>();
    const char* argv[] = {"d88cut", path.c_str(), nullptr};
    ConsoleEvents console;
    const int status = RunD88Cut(2, argv, *workspace, console);
    if ((status != kExitDone && status != kExitStopped && status != kExitStepFailed) || !OnlyOutputsPresent()) {
        __builtin_trap();
    }
    return 0;
}
