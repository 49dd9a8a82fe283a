#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <span>

#include "tool/output/output_file.h"

namespace {

// Less the umask, as for any new file.
constexpr mode_t kNewFileMode = 0666;
// A file that replaces another starts readable by its owner alone, and
// takes the old file's bits at once.
constexpr mode_t kReplacingMode = 0600;
constexpr mode_t kPermissionBits = 0777;
constexpr int kStandardStreams = 3;

// The signals whose default action ends the process: each first removes
// the temporary files that exist. A file-size limit instead fails the write
// that meets it.
constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGXCPU, SIGVTALRM};

// The temporary name of each name of the commit while its file exists, for
// the signal handler; null when none does.
std::atomic<const char*> existing[output::kMaxNames] = {};
// The handshake with the handler: while the main line creates, renames or
// removes a temporary file, a signal is only recorded, and the main line
// ends the run by it once that call is done and the records are right.
std::atomic<bool> in_call{false};
std::atomic<int> deferred{0};
static_assert(std::atomic<const char*>::is_always_lock_free && std::atomic<bool>::is_always_lock_free &&
                  std::atomic<int>::is_always_lock_free,
              "the signal handler reads them");

// Only async-signal-safe calls: this runs in the handler too.
void RemoveTemporaryFiles() {
    for (std::atomic<const char*>& temp : existing) {
        const char* name = temp.exchange(nullptr);
        if (name != nullptr) {
            unlink(name);
        }
    }
}

// With the default action back, the signal raised again ends the process
// (in the handler, once it returns), and the caller sees it did.
void EndBy(int signal_number) {
    RemoveTemporaryFiles();
    std::signal(signal_number, SIG_DFL);
    raise(signal_number);
}

extern "C" void OnEndingSignal(int signal_number) {
    if (in_call.load()) {
        deferred.store(signal_number);
        return;
    }
    EndBy(signal_number);
}

void BeginCall() {
    in_call.store(true);
}

void EndCall() {
    in_call.store(false);
    const int signal_number = deferred.exchange(0);
    if (signal_number != 0) {
        EndBy(signal_number);
    }
}

WriteFailure FromErrno(int error) {
    switch (error) {
    case ENOSPC:
    case EDQUOT:
        return {.why = WriteError::DiskFull, .code = error};
    case EACCES:
    case EPERM:
        return {.why = WriteError::NotPermitted, .code = error};
    case EISDIR:
        return {.why = WriteError::NotAFile, .code = error};
    case ETXTBSY:
    case EBUSY:
        return {.why = WriteError::InUse, .code = error};
    case EROFS:
        return {.why = WriteError::ReadOnlyFileSystem, .code = error};
    case ENAMETOOLONG:
        return {.why = WriteError::NameTooLong, .code = error};
    default:
        return {.why = WriteError::Other, .code = error};
    }
}

bool Failed(WriteFailure& failure) {
    failure = FromErrno(errno);
    return false;
}

bool WriteAll(int fd, const std::uint8_t* bytes, std::size_t length) {
    while (length > 0) {
        const ssize_t done = write(fd, bytes, length);
        if (done < 0 && errno == EINTR) {
            continue;
        }
        if (done <= 0) {
            if (done == 0) {
                errno = ENOSPC;  // a write that takes nothing and says no more
            }
            return false;
        }
        bytes += done;
        length -= static_cast<std::size_t>(done);
    }
    return true;
}

// Writeback begins now, while the other names are written, so that each
// flush later waits for less. Only a start: it promises nothing.
void StartWriteback([[maybe_unused]] int fd) {
#if defined(__linux__)
    sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
#endif
}

bool IsOneOf(int error, std::span<const int> errors) {
    return std::find(errors.begin(), errors.end(), error) != errors.end();
}

// A file system that keeps no modes (FAT through FUSE) says so in one of
// these ways (the two "not supported" are one number on some systems); the
// new file then has whatever mode it got.
constexpr int kKeepsNoModes[] = {ENOSYS, EOPNOTSUPP, ENOTSUP, EPERM};
// A file system that cannot flush a directory at all says so in one of these.
constexpr int kFlushesNoFolder[] = {EINVAL, EOPNOTSUPP, ENOTSUP};

bool Close(PendingFile& pending) {
    const int fd = static_cast<int>(pending.handle);
    pending.handle = os::kNoFile;
    return close(fd) == 0;
}

}  // namespace

std::uint64_t RandomNumber() {
    std::uint64_t number = 0;
    if (getentropy(&number, sizeof number) != 0) {
        number = static_cast<std::uint64_t>(std::time(nullptr)) << 32 ^ static_cast<std::uint64_t>(getpid());
    }
    return number;
}

FileId IdOf(os::FileHandle file) {
    struct stat st = {};
    if (file == os::kNoFile || fstat(static_cast<int>(file), &st) != 0) {
        return {};
    }
    return {
        .known = true, .device = static_cast<std::uint64_t>(st.st_dev), .file = static_cast<std::uint64_t>(st.st_ino)};
}

void PrepareFiles() {
    // The lowest free descriptor is the one the null device takes.
    for (int fd = 0; fd < kStandardStreams; ++fd) {
        if (fcntl(fd, F_GETFD) < 0 && errno == EBADF) {
            const int opened = open("/dev/null", O_RDWR);
            if (opened >= 0 && opened != fd) {
                close(opened);
            }
        }
    }
    std::signal(SIGXFSZ, SIG_IGN);
    struct sigaction action = {};
    action.sa_handler = OnEndingSignal;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    for (int signal_number : kEndingSignals) {
        sigaddset(&action.sa_mask, signal_number);
    }
    for (int signal_number : kEndingSignals) {
        struct sigaction before = {};
        // A signal the run was started to ignore (nohup, a background job) stays ignored.
        if (sigaction(signal_number, nullptr, &before) == 0 && before.sa_handler != SIG_IGN) {
            sigaction(signal_number, &action, nullptr);
        }
    }
}

// Nothing, a file or a link may be replaced; a directory, a FIFO or a
// device stays as it is, and so does the D88 file being read.
bool Examine(const char* name, const FileId& input, PendingFile& pending, WriteFailure& failure) {
    struct stat st = {};
    if (lstat(name, &st) != 0) {
        pending.replaces = false;
        return errno == ENOENT || Failed(failure);
    }
    if (!S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode)) {
        failure = {.why = WriteError::NotAFile};
        return false;
    }
    if (input.known && static_cast<std::uint64_t>(st.st_dev) == input.device &&
        static_cast<std::uint64_t>(st.st_ino) == input.file) {
        failure = {.why = WriteError::SameAsInput};
        return false;
    }
    // A link is replaced by a new file: its own mode means nothing.
    pending.replaces = S_ISREG(st.st_mode);
    pending.mode = st.st_mode & kPermissionBits;
    return true;
}

bool CreateAndWrite(PendingFile& pending, const std::uint8_t* bytes, std::size_t length, WriteFailure& failure) {
    int fd = -1;
    for (unsigned attempt = 0; attempt < PendingFile::kMaxAttempts && fd < 0; ++attempt) {
        MakeTempName(pending.name, attempt, pending.temp_name);
        BeginCall();
        // O_EXCL: never an existing file, and never one reached through a link.
        fd = open(pending.temp_name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                  pending.replaces ? kReplacingMode : kNewFileMode);
        const int error = errno;
        if (fd >= 0) {
            pending.handle = fd;
            pending.temp_exists = true;
            existing[pending.slot].store(pending.temp_name);
        }
        EndCall();
        if (fd < 0 && error != EEXIST) {
            errno = error;
            return Failed(failure);
        }
    }
    if (fd < 0) {
        failure = FromErrno(EEXIST);
        return false;
    }
    // The old file's bits, whatever the umask or a default ACL would give.
    if (pending.replaces && fchmod(fd, pending.mode) != 0 && !IsOneOf(errno, kKeepsNoModes)) {
        return Failed(failure);
    }
    if (!WriteAll(fd, bytes, length)) {
        return Failed(failure);
    }
    StartWriteback(fd);
    return true;
}

// On the disk before it takes the name: a power cut then leaves the old
// file or the new one, never an empty one.
bool Flush(PendingFile& pending, WriteFailure& failure) {
    if (fdatasync(static_cast<int>(pending.handle)) != 0) {
        return Failed(failure);
    }
    return Close(pending) || Failed(failure);
}

// rename replaces a link itself, never its target.
bool Rename(PendingFile& pending, WriteFailure& failure) {
    BeginCall();
    const bool renamed = std::rename(pending.temp_name, pending.name) == 0;
    const int error = errno;
    if (renamed) {
        pending.temp_exists = false;
        existing[pending.slot].store(nullptr);
    }
    EndCall();
    errno = error;
    return renamed || Failed(failure);
}

void Abandon(PendingFile& pending) {
    if (pending.handle != os::kNoFile) {
        Close(pending);
    }
    if (pending.temp_exists) {
        BeginCall();
        unlink(pending.temp_name);
        pending.temp_exists = false;
        existing[pending.slot].store(nullptr);
        EndCall();
    }
}

bool FlushFolder(std::span<char> folder, WriteFailure& failure) {
    const int fd = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return true;  // write but no read permission: as durable as the file system makes it
    }
    const bool flushed = fsync(fd) == 0;
    const int error = errno;
    close(fd);
    if (flushed || IsOneOf(error, kFlushesNoFolder)) {
        return true;
    }
    constexpr char kHere[] = ".";
    if (getcwd(folder.data(), folder.size()) == nullptr) {
        std::copy(std::begin(kHere), std::end(kHere), folder.begin());  // the room always holds it
    }
    failure = FromErrno(error);
    return false;
}
