#include "support/sandbox.h"

#include <fcntl.h>
#include <iconv.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace d88test {

namespace fs = std::filesystem;

namespace {

std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Child side: into the working directory, streams to files, then the tool.
[[noreturn]] void Exec(const char* program, const fs::path& work, const fs::path& out, const fs::path& err,
                       std::vector<char*>& argv) {
    const int in_fd = open("/dev/null", O_RDONLY);
    const int out_fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err_fd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in_fd < 0 || out_fd < 0 || err_fd < 0 || chdir(work.c_str()) != 0 || dup2(in_fd, 0) < 0 ||
        dup2(out_fd, 1) < 0 || dup2(err_fd, 2) < 0) {
        _exit(126);
    }
    execv(program, argv.data());
    _exit(127);
}

}  // namespace

Sandbox::Sandbox() {
    std::string pattern = (fs::temp_directory_path() / "d88cut-test-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("mkdtemp failed");
    }
    root_ = pattern;
    work_ = root_ / "work";
    fs::create_directory(work_);
    fs::create_directory(root_ / "in");
}

Sandbox::~Sandbox() {
    std::error_code ignored;
    fs::permissions(work_, fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(root_, ignored);
}

fs::path Sandbox::WriteImage(const Bytes& bytes) const {
    fs::path path = Inputs() / "disk.d88";
    WriteFile(path, bytes);
    return path;
}

RunResult Sandbox::Run(const std::vector<std::string>& args, const std::string& argv0) const {
    return Launch(D88CUT_EXE, argv0, args);
}

RunResult Sandbox::RunProgram(const std::string& path, const std::vector<std::string>& args) const {
    return Launch(path, path, args);
}

RunResult Sandbox::Launch(const std::string& program, const std::string& argv0,
                          const std::vector<std::string>& args) const {
    std::vector<std::string> words{argv0};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    argv.reserve(words.size() + 1);
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);

    const fs::path out = root_ / "stdout";
    const fs::path err = root_ / "stderr";
    const pid_t pid = fork();
    if (pid < 0) {
        throw std::runtime_error("fork failed");
    }
    if (pid == 0) {
        Exec(program.c_str(), work_, out, err, argv);
    }
    int wait_status = 0;
    if (waitpid(pid, &wait_status, 0) != pid) {
        throw std::runtime_error("waitpid failed");
    }
    RunResult result;
    result.status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1;
    result.out = ReadText(out);
    result.err = ReadText(err);
    result.files = ListFiles(work_);
    return result;
}

std::map<std::string, Bytes> ListFiles(const fs::path& dir) {
    std::map<std::string, Bytes> files;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        if (entry.is_symlink()) {
            files[name + "@"] = {};
        } else if (entry.is_directory()) {
            files[name + "/"] = {};
        } else {
            const std::string text = ReadText(entry.path());
            files[name] = Bytes(text.begin(), text.end());
        }
    }
    return files;
}

std::string Sjis(std::string_view utf8) {
    iconv_t cd = iconv_open("SHIFT_JIS", "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1)) {  // NOLINT(performance-no-int-to-ptr): iconv's own error value
        throw std::runtime_error("no UTF-8 to Shift_JIS conversion");
    }
    std::string in(utf8);
    std::string out(in.size() * 2 + 1, '\0');
    char* in_p = in.data();
    char* out_p = out.data();
    std::size_t in_left = in.size();
    std::size_t out_left = out.size();
    const std::size_t done = iconv(cd, &in_p, &in_left, &out_p, &out_left);
    iconv_close(cd);
    if (done == static_cast<std::size_t>(-1) || in_left != 0) {
        throw std::runtime_error("text has no Shift_JIS form");
    }
    out.resize(out.size() - out_left);
    return out;
}

}  // namespace d88test
