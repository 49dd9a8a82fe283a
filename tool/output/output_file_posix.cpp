#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <ctime>

#include "tool/output/output_file.h"

namespace {

// Less the umask, as for any new file.
constexpr mode_t kNewFileMode = 0666;
constexpr mode_t kPermissionBits = 0777;

// The signals that end a run, each of which first removes the temporary
// file in progress.
constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP};

// The temporary file in progress, for the signal handler; null when none is.
std::atomic<const char*> pending_temp{nullptr};
static_assert(std::atomic<const char*>::is_always_lock_free, "the signal handler reads it");

// Whether a rename has happened that the directory has yet to keep.
bool renamed_any = false;

extern "C" void OnEndingSignal(int signal_number) {
    // Only async-signal-safe calls: the run may be stopped anywhere.
    const char* temp = pending_temp.load();
    if (temp != nullptr) {
        unlink(temp);
    }
    // With the default action back, the signal raised again ends the
    // process once this returns, and the caller sees it did.
    std::signal(signal_number, SIG_DFL);
    raise(signal_number);
}

// Holds the ending signals back for as long as it lives, so that a file is
// never created without being recorded, nor recorded without being ours.
class SignalsHeld {
public:
    SignalsHeld() {
        sigset_t set;
        sigemptyset(&set);
        for (int signal_number : kEndingSignals) {
            sigaddset(&set, signal_number);
        }
        sigprocmask(SIG_BLOCK, &set, &before_);
    }
    ~SignalsHeld() { sigprocmask(SIG_SETMASK, &before_, nullptr); }
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;

private:
    sigset_t before_ = {};
};

// Nothing, a file or a link may be replaced; a directory, a FIFO or a
// device stays as it is. `mode` becomes the permission bits a file there
// has, or those of a new file.
bool MayReplace(const char* name, mode_t& mode, bool& keep_mode) {
    struct stat st = {};
    if (lstat(name, &st) != 0) {
        keep_mode = false;
        return errno == ENOENT;
    }
    // A link is replaced by a new file: its own mode means nothing.
    keep_mode = S_ISREG(st.st_mode);
    mode = st.st_mode & kPermissionBits;
    return S_ISREG(st.st_mode) || S_ISLNK(st.st_mode);
}

bool WriteAll(int fd, const std::uint8_t* bytes, std::size_t length) {
    while (length > 0) {
        const ssize_t done = write(fd, bytes, length);
        if (done < 0 && errno == EINTR) {
            continue;
        }
        if (done <= 0) {
            return false;
        }
        bytes += done;
        length -= static_cast<std::size_t>(done);
    }
    return true;
}

// Removes the temporary file and forgets it.
void Abandon(const PendingFile& pending) {
    unlink(pending.temp_name);
    pending_temp.store(nullptr);
}

}  // namespace

std::uint64_t RandomNumber() {
    std::uint64_t number = 0;
    if (getentropy(&number, sizeof number) != 0) {
        number = static_cast<std::uint64_t>(std::time(nullptr)) << 32 ^ static_cast<std::uint64_t>(getpid());
    }
    return number;
}

void PrepareOutputs() {
    struct sigaction action = {};
    action.sa_handler = OnEndingSignal;
    sigemptyset(&action.sa_mask);
    for (int signal_number : kEndingSignals) {
        struct sigaction before = {};
        // A signal the run was started to ignore (nohup, a background job) stays ignored.
        if (sigaction(signal_number, nullptr, &before) == 0 && before.sa_handler != SIG_IGN) {
            sigaction(signal_number, &action, nullptr);
        }
    }
}

bool CreatePending(const char* name, PendingFile& pending) {
    pending = {.name = name};
    mode_t mode = kNewFileMode;
    bool keep_mode = false;
    if (!MayReplace(name, mode, keep_mode)) {
        return false;
    }
    for (unsigned attempt = 0; attempt < PendingFile::kMaxAttempts; ++attempt) {
        MakeTempName(name, attempt, pending.temp_name);
        const SignalsHeld held;
        // O_EXCL: never an existing file, and never one reached through a link.
        const int fd = open(pending.temp_name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kNewFileMode);
        if (fd >= 0) {
            pending.handle = fd;
            pending_temp.store(pending.temp_name);
            // The new file takes the bits of the one it replaces, whatever the umask.
            if (keep_mode && fchmod(fd, mode) != 0) {
                close(fd);
                pending.handle = os::kNoFile;
                Abandon(pending);
                return false;
            }
            return true;
        }
        if (errno != EEXIST) {
            return false;
        }
    }
    return false;
}

bool CommitPending(PendingFile& pending, const std::uint8_t* bytes, std::size_t length) {
    const int fd = static_cast<int>(pending.handle);
    pending.handle = os::kNoFile;
    // On the disk before it takes the name: a power cut then leaves the old
    // file or the new one, never an empty one.
    const bool flushed = WriteAll(fd, bytes, length) && fdatasync(fd) == 0;
    const bool closed = close(fd) == 0;
    // rename replaces a link itself, never its target.
    if (flushed && closed && std::rename(pending.temp_name, pending.name) == 0) {
        pending_temp.store(nullptr);
        renamed_any = true;
        return true;
    }
    Abandon(pending);
    return false;
}

void FlushOutputs() {
    if (!renamed_any) {
        return;
    }
    const int fd = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        fsync(fd);
        close(fd);
    }
}
