/*
 * Gives each test a temporary tree and runs a program inside it. The run methods build a launch
 * with Prepare, adjust it, and pass it to the private Launch, which starts the process and then
 * gathers its streams and the entries of the working directory. Inputs and captured streams lie
 * beside that directory, not in it, so they stay out of the listing. The destructor removes the
 * whole tree, so anything needed later must be in the result.
 */
#include "support/sandbox.h"

#include <fstream>
#include <iterator>

#include "support/faults.h"

namespace d88test {

namespace fs = std::filesystem;

namespace {

// Binary mode keeps line endings as written. A file that cannot be opened reads as empty text, so
// a missing log or stream gives "" and no error.
std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

// work_ is built from root_, so root_ must stay declared before it in the class.
Sandbox::Sandbox() : root_(platform::MakeTempDir()), work_(root_ / "work") {
    fs::create_directory(work_);
    fs::create_directory(root_ / "in");
}

Sandbox::~Sandbox() {
    std::error_code ignored;
    // A test may have taken away the directory's permissions; without them its entries could not
    // be removed. Errors are dropped because a destructor must not throw.
    fs::permissions(work_, fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(root_, ignored);
}

fs::path Sandbox::WriteImage(const Buffer& bytes) const {
    // The name is fixed, so a second image in the same sandbox goes to the same path.
    fs::path path = Inputs() / "disk.d88";
    WriteFile(path, bytes);
    return path;
}

RunResult Sandbox::Run(const std::vector<std::string>& args, const RunOptions& options) const {
    platform::Launch launch = Prepare(D88CUT_EXE, options.argv0, args);
    launch.file_size_limit = options.file_size_limit;
    launch.stdout_to = options.stdout_to;
    if (options.streams_together) {
        // Equal paths are also how Launch knows the streams were joined, and so leaves `err`
        // empty.
        launch.err = launch.out;
    }
    return Launch(launch);
}

RunResult Sandbox::RunOn(const Buffer& file, const RunOptions& options) const {
    return Run({Utf8(WriteImage(file))}, options);
}

Files Sandbox::PutEarlierFiles(const Files& names) const {
    Files earlier = EarlierFiles(names);
    for (const auto& [name, bytes] : earlier) {
        WriteFile(work_ / name, bytes);
    }
    return earlier;
}

RunResult RunOn(const Buffer& file, const RunOptions& options) {
    const Sandbox box;
    return box.RunOn(file, options);
}

platform::Launch Sandbox::LaunchOf(const std::vector<std::string>& args) const {
    return Prepare(D88CUT_EXE, "d88cut", args);
}

RunResult Sandbox::RunProgram(const std::string& path, const std::vector<std::string>& args) const {
    return Launch(Prepare(path, path, args));
}

RunResult Sandbox::RunWithFaults(const std::string& plan, const std::vector<std::string>& args) const {
    platform::Launch launch = Prepare(D88CUT_WRITE_FAULTS_EXE, "d88cut", args);
    const fs::path log = root_ / "calls";
    // Clears the log of an earlier run in this sandbox, so that `calls` cannot show it as this
    // run's.
    fs::remove(log);
    launch.env = {std::string(faults::kLogVariable) + "=" + Utf8(log)};
    if (!plan.empty()) {
        launch.env.push_back(std::string(faults::kPlanVariable) + "=" + plan);
    }
    RunResult result = Launch(launch);
    result.calls = ReadText(log);
    return result;
}

bool Sandbox::HasFaults() {
    return !std::string_view(D88CUT_FAULTS_EXE).empty();
}

bool Sandbox::HasWriteFaults() {
    return !std::string_view(D88CUT_WRITE_FAULTS_EXE).empty();
}

platform::Launch Sandbox::Prepare(const std::string& program, const std::string& argv0,
                                  const std::vector<std::string>& args) const {
    platform::Launch launch{
        .program = program, .argv = {argv0}, .work = work_, .out = root_ / "stdout", .err = root_ / "stderr"};
    launch.argv.insert(launch.argv.end(), args.begin(), args.end());
    return launch;
}

RunResult Sandbox::Launch(const platform::Launch& launch) const {
    RunResult result;
    result.status = platform::Run(launch, &result.signal);
    // With stdout sent elsewhere, the file is not read, so an earlier run's output cannot be
    // mistaken for this one's.
    result.out = launch.stdout_to == platform::Stdout::File ? ReadText(launch.out) : "";
    result.err = launch.err == launch.out ? std::string() : ReadText(launch.err);
    result.files = ListFiles(work_);
    return result;
}

Files ListFiles(const fs::path& dir) {
    Files files;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir)) {
        const std::string name = Utf8(entry.path().filename()) + platform::AttributeMarks(entry.path());
        // Links are tested first because the directory and regular-file tests follow them: a link
        // to a directory would otherwise be listed as "NAME/".
        if (entry.is_symlink()) {
            files[name + "@"] = {};
        } else if (entry.is_directory()) {
            files[name + "/"] = {};
        } else if (!entry.is_regular_file()) {
            // Listed without being opened, since reading a FIFO could block the test.
            files[name + "|"] = {};
        } else {
            const std::string text = ReadText(entry.path());
            files[name] = Buffer(text.begin(), text.end());
        }
    }
    return files;
}

std::string Utf8(const fs::path& path) {
    // u8string yields char8_t, so the bytes are copied one by one into a plain string.
    const std::u8string text = path.u8string();
    return {text.begin(), text.end()};
}

}  // namespace d88test
