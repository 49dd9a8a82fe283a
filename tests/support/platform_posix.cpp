#include <fcntl.h>
#include <linux/fs.h>
#include <pty.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <stdexcept>

#include "support/platform.h"

namespace d88test::platform {

namespace fs = std::filesystem;

namespace {

constexpr mode_t kUmask = 022;

// A descriptor for standard output that takes no byte, or one on `out`.
int OpenStdout(const Launch& launch) {
    switch (launch.stdout_to) {
    case Stdout::File:
        break;
    case Stdout::ClosedPipe: {
        int ends[2] = {-1, -1};
        if (pipe(ends) != 0) {
            return -1;
        }
        close(ends[0]);
        return ends[1];
    }
    case Stdout::FullDevice:
        return open("/dev/full", O_WRONLY);
    case Stdout::Closed:
        break;
    }
    return open(launch.out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
}

// Child side: into the working folder, streams to files, limits, then the program.
[[noreturn]] void Exec(const Launch& launch, std::vector<char*>& argv, std::vector<char*>& env) {
    const int in_fd = open("/dev/null", O_RDONLY);
    const int out_fd = OpenStdout(launch);
    const int err_fd = launch.err == launch.out ? out_fd : open(launch.err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in_fd < 0 || out_fd < 0 || err_fd < 0 || chdir(launch.work.c_str()) != 0 || dup2(in_fd, 0) < 0 ||
        dup2(out_fd, 1) < 0 || dup2(err_fd, 2) < 0) {
        _exit(126);
    }
    if (launch.stdout_to == Stdout::Closed && (close(0) != 0 || close(1) != 0)) {
        _exit(126);
    }
    umask(kUmask);
    // A signal that dumps core leaves nothing in the working folder.
    const rlimit no_core = {.rlim_cur = 0, .rlim_max = 0};
    // Whether a write past the limit fails or kills is the program's own choice.
    std::signal(SIGXFSZ, SIG_DFL);
    if (setrlimit(RLIMIT_CORE, &no_core) != 0) {
        _exit(126);
    }
    if (launch.file_size_limit) {
        const rlimit limit = {.rlim_cur = *launch.file_size_limit, .rlim_max = *launch.file_size_limit};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) {
            _exit(126);
        }
    }
    execve(launch.program.c_str(), argv.data(), env.data());
    _exit(127);
}

// The program's arguments as execv takes them, pointing into `words`.
std::vector<char*> ArgumentVector(std::vector<std::string>& words) {
    std::vector<char*> argv;
    argv.reserve(words.size() + 1);
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    return argv;
}

// The child's exit status, or -1 when it did not exit; the signal that
// ended it goes to `ended_by`, 0 when none did.
int WaitFor(pid_t pid, int* ended_by = nullptr) {
    int wait_status = 0;
    while (waitpid(pid, &wait_status, 0) != pid) {
        if (errno != EINTR) {
            throw std::runtime_error("waitpid failed");
        }
    }
    if (ended_by != nullptr) {
        *ended_by = WIFSIGNALED(wait_status) ? WTERMSIG(wait_status) : 0;
    }
    return WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1;
}

// Everything that arrives until the other side is closed; a terminal's
// master side then reads as an error (EIO) rather than as its end.
std::string Drain(int fd) {
    std::string bytes;
    char chunk[4096];
    for (;;) {
        const ssize_t got = read(fd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            return bytes;
        }
        bytes.append(chunk, static_cast<std::size_t>(got));
    }
}

}  // namespace

fs::path MakeTempDir() {
    std::string pattern = (fs::temp_directory_path() / "d88cut-test-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("mkdtemp failed");
    }
    return pattern;
}

int Run(const Launch& launch, int* ended_by) {
    std::vector<std::string> words = launch.argv;
    std::vector<char*> argv = ArgumentVector(words);
    std::vector<std::string> settings = launch.env;
    std::vector<char*> env;
    for (char** setting = environ; *setting != nullptr; ++setting) {
        env.push_back(*setting);
    }
    for (std::string& setting : settings) {
        env.push_back(setting.data());
    }
    env.push_back(nullptr);
    const pid_t pid = fork();
    if (pid < 0) {
        throw std::runtime_error("fork failed");
    }
    if (pid == 0) {
        Exec(launch, argv, env);
    }
    return WaitFor(pid, ended_by);
}

std::optional<Screen> RunOnTerminal(const Launch& launch, const std::string& locale, bool errors_through_pipe) {
    std::vector<std::string> words = launch.argv;
    std::vector<char*> argv = ArgumentVector(words);
    int pipe_fds[2] = {-1, -1};
    if (errors_through_pipe && pipe(pipe_fds) != 0) {
        throw std::runtime_error("pipe failed");
    }
    int master = -1;
    const pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
    if (pid < 0) {
        throw std::runtime_error("forkpty failed");
    }
    if (pid == 0) {
        // Line feeds as they are written, not turned into CR LF.
        termios mode = {};
        if (tcgetattr(STDOUT_FILENO, &mode) != 0) {
            _exit(126);
        }
        mode.c_oflag &= ~static_cast<tcflag_t>(OPOST);
        if (tcsetattr(STDOUT_FILENO, TCSANOW, &mode) != 0 || chdir(launch.work.c_str()) != 0 ||
            setenv("LC_ALL", locale.c_str(), 1) != 0 || (errors_through_pipe && dup2(pipe_fds[1], 2) < 0)) {
            _exit(126);
        }
        if (errors_through_pipe) {
            close(pipe_fds[0]);
            close(pipe_fds[1]);
        }
        execv(launch.program.c_str(), argv.data());
        _exit(127);
    }
    if (errors_through_pipe) {
        close(pipe_fds[1]);
    }
    Screen screen;
    screen.shown = Drain(master);
    close(master);
    if (errors_through_pipe) {
        screen.piped = Drain(pipe_fds[0]);  // small enough to wait in the pipe meanwhile
        close(pipe_fds[0]);
    }
    screen.status = WaitFor(pid);
    return screen;
}

// A terminal's window belongs to its shell; no program has one of its own.
std::optional<Screen> RunInOwnConsole(const Launch& /*launch*/, const std::string& /*prompt*/,
                                      const std::optional<fs::path>& /*writes_in*/) {
    return std::nullopt;
}

bool ShowsArgumentZeroInShiftJis() {
    return false;
}

bool CanMakeLinks() {
    return true;
}

bool CanLimitFileSize() {
    return true;
}

bool CanSendStdoutTo(Stdout /*kind*/) {
    return true;
}

bool ReadOnlyFileIsKept() {
    return false;
}

std::optional<fs::path> WritableDriveRoot() {
    return std::nullopt;
}

std::shared_ptr<void> HoldOpen(const fs::path& /*path*/) {
    return nullptr;
}

std::shared_ptr<void> HoldAsALiveRun(const fs::path& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 || flock(fd, LOCK_EX | LOCK_NB) != 0) {
        throw std::runtime_error("cannot lock " + path.string());
    }
    return {new int(fd), [](const int* held) {
                close(*held);
                delete held;
            }};
}

namespace {

// The file's inode flags, with `flag` set or cleared; false where the file
// system has none.
bool SetInodeFlag(const fs::path& path, int flag, bool on) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    int flags = 0;
    bool done = fd >= 0 && ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    flags = on ? flags | flag : flags & ~flag;
    done = done && ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    if (fd >= 0) {
        close(fd);
    }
    return done;
}

}  // namespace

std::shared_ptr<void> MakeUnwritable(const fs::path& path) {
    if (geteuid() != 0) {
        fs::permissions(path, static_cast<fs::perms>(0444));
        return std::make_shared<int>(0);  // nothing to undo: the sandbox goes with the file
    }
    if (!SetInodeFlag(path, FS_IMMUTABLE_FL, true)) {
        return nullptr;
    }
    return {new fs::path(path), [](fs::path* held) {
                SetInodeFlag(*held, FS_IMMUTABLE_FL, false);
                delete held;
            }};
}

bool MakeFifo(const fs::path& path) {
    return mkfifo(path.c_str(), 0600) == 0;
}

// Permission bits are compared where a test cares; hidden files are a name's business.
std::string AttributeMarks(const fs::path& /*path*/) {
    return {};
}

std::string NullDevice() {
    return "/dev/null";
}

}  // namespace d88test::platform
