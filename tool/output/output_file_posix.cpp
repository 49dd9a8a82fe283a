#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <span>
#include <string_view>

#include "platform/signal_set_posix.h"
#include "tool/console/terminal.h"
#include "tool/output/output_file.h"

namespace {

// Less the umask, as for any new file.
constexpr mode_t kNewFileMode = 0666;
// A file that replaces another starts readable by its owner alone, and
// takes the old file's bits at once.
constexpr mode_t kReplacingMode = 0600;
constexpr mode_t kPermissionBits = 0777;
constexpr int kStandardStreams = 3;
constexpr std::size_t kPathRoom = 4096;
// Room for an access ACL of some 500 entries; a larger one is kept by
// writing the file in place.
constexpr std::size_t kAclRoom = 4096;
constexpr char kAccessAcl[] = "system.posix_acl_access";
// Supplementary groups looked at to tell whether a file's group can be
// given back; with more, the file is written in place.
constexpr int kMaxGroups = 64;
// Room for a folder's entries read at once: some 250 names as short as
// the tool's own; a larger folder takes more reads.
constexpr std::size_t kEntriesRoom = 8192;

// Every signal whose default action ends the process, besides the
// real-time ones: each first removes the temporary files that exist. A
// broken pipe is the console's to ignore, and a file-size limit instead
// fails the write that meets it.
constexpr int kEndingSignals[] = {
    SIGHUP,    SIGINT,  SIGQUIT, SIGILL,  SIGTRAP, SIGABRT,   SIGBUS,  SIGFPE, SIGUSR1,
    SIGSEGV,   SIGUSR2, SIGALRM, SIGTERM, SIGXCPU, SIGVTALRM, SIGPROF, SIGIO,  SIGSYS,
#if defined(SIGSTKFLT)
    SIGSTKFLT,
#endif
#if defined(SIGPWR)
    SIGPWR,
#endif
};
// Where the kernel's real-time signals begin.
constexpr int kFirstRealTimeSignal = 32;

// Raised by the processor for the instruction under way: returning from
// the handler would only raise it again, so none of these is put off.
constexpr int kFaultSignals[] = {SIGILL, SIGTRAP, SIGBUS, SIGFPE, SIGSEGV, SIGSYS};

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

// The names renamed in this commit, whose dead runs' leftovers are removed.
const char* renamed[output::kMaxNames] = {};
// The working folder's path as the run's first name was looked at, to tell
// that it was moved or removed before the commit.
char start_folder[kPathRoom] = {};

bool IsOneOf(int error, std::span<const int> errors) {
    return std::find(errors.begin(), errors.end(), error) != errors.end();
}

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
// (in the handler, once it returns), and the caller sees it did, with a
// core where the signal's default gives one.
void EndBy(int signal_number) {
    RemoveTemporaryFiles();
    terminal::WriteHeldLines();  // every line said before the signal
    struct sigaction by_default = {};
    by_default.sa_handler = SIG_DFL;
    sigaction(signal_number, &by_default, nullptr);
    raise(signal_number);
}

extern "C" void OnEndingSignal(int signal_number, siginfo_t* info, void* /*context*/) {
    const bool raised_by_fault = info != nullptr && info->si_code > 0 && IsOneOf(signal_number, kFaultSignals);
    if (in_call.load() && !raised_by_fault) {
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
    case EIO:
        return {.why = WriteError::InputOutput, .code = error};
    case ENOENT:
        return {.why = WriteError::NoFolder, .code = error};
    case EFBIG:
        return {.why = WriteError::TooLarge, .code = error};
    case EAGAIN:
        return {.why = WriteError::Unavailable, .code = error};
    case ENXIO:
        return {.why = WriteError::NoDevice, .code = error};
    case ECONNABORTED:
    case ENOTCONN:
        return {.why = WriteError::Disconnected, .code = error};
    default:
        return {.why = WriteError::Other, .code = error};
    }
}

bool Failed(WriteFailure& failure) {
    failure = FromErrno(errno);
    return false;
}

bool WriteAll(int fd, const std::uint8_t* bytes, std::size_t length) {
    unsigned interruptions = 0;
    while (length > 0) {
        const ssize_t done = write(fd, bytes, length);
        if (done < 0 && errno == EINTR && ++interruptions < os::kMaxInterruptions) {
            continue;
        }
        if (done <= 0) {
            if (done == 0) {
                errno = ENOSPC;  // a write that takes nothing and says no more
            }
            return false;
        }
        interruptions = 0;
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

// Every dirty page of the file system that holds `fd`, this run's renames
// among them, on the disk.
bool SyncFileSystemOf([[maybe_unused]] int fd) {
#if defined(__linux__)
    return syncfs(fd) == 0;
#else
    sync();
    return true;
#endif
}

// A file system that keeps no modes (FAT through FUSE) says so in one of
// these ways (the two "not supported" are one number on some systems).
constexpr int kKeepsNoModes[] = {ENOSYS, EOPNOTSUPP, ENOTSUP, EPERM};
// A file system that cannot flush a directory itself says so in one of these.
constexpr int kFlushesNoFolder[] = {EINVAL, EOPNOTSUPP, ENOTSUP};
// A file or folder with no ACL, or a file system without them.
constexpr int kHasNoAcl[] = {ENODATA, EOPNOTSUPP, ENOTSUP};

void CloseHandle(os::FileHandle& handle) {
    if (handle != os::kNoFile) {
        close(static_cast<int>(handle));
        handle = os::kNoFile;
    }
}

bool Close(PendingFile& pending) {
    const int fd = static_cast<int>(pending.handle);
    pending.handle = os::kNoFile;
    return close(fd) == 0;
}

// What `path` leads to, as stat tells it: through fstatat, which a run
// calls anyway for a look at a name itself, so that one function is bound
// for both.
bool LookAt(const char* path, struct stat& st) {
    return fstatat(AT_FDCWD, path, &st, 0) == 0;
}

bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool SameLetters(const char* a, const char* b) {
    constexpr unsigned char kCaseBit = 0x20;
    const auto fold = [](unsigned char c) {
        return c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c & ~kCaseBit) : c;
    };
    while (*a != '\0' && fold(static_cast<unsigned char>(*a)) == fold(static_cast<unsigned char>(*b))) {
        ++a;
        ++b;
    }
    return *a == *b;
}

// The working folder, open to be read and flushed.
int OpenFolder() {
    return open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

// Calls `visit` with the name of each entry of the folder open at `fd`;
// false where it cannot be read.
template <typename Visit>
bool EachEntry(int fd, Visit visit) {
#if defined(__linux__)
    // Read straight into fixed room: a directory stream would take memory
    // from the heap.
    alignas(dirent64) char room[kEntriesRoom];
    for (;;) {
        const ssize_t got = getdents64(fd, room, sizeof room);
        if (got <= 0) {
            return got == 0;
        }
        for (std::size_t at = 0; at < static_cast<std::size_t>(got);) {
            unsigned short length = 0;
            std::memcpy(&length, room + at + offsetof(dirent64, d_reclen), sizeof length);
            visit(static_cast<const char*>(room + at + offsetof(dirent64, d_name)));
            at += length;
        }
    }
#else
    // A stream of its own, over a second descriptor that it closes.
    DIR* folder = fdopendir(dup(fd));
    if (folder == nullptr) {
        return false;
    }
    // readdir is safe on a stream of its own; readdir_r is deprecated.
    // cppcheck-suppress readdirCalled
    while (const dirent* entry = readdir(folder)) {
        visit(entry->d_name);
    }
    closedir(folder);
    return true;
#endif
}

// How many entries of the working folder are spelt as `name` is, ignoring
// case; -1 where the folder cannot be read.
int SpellingsOf(const char* name) {
    const int fd = OpenFolder();
    int count = 0;
    const bool read =
        fd >= 0 && EachEntry(fd, [&count, name](const char* entry) { count += SameLetters(entry, name) ? 1 : 0; });
    if (fd >= 0) {
        close(fd);
    }
    return read ? count : -1;
}

// On a file system that folds case, each spelling of a name can have an
// identity of its own: `name` is the input when it is the input's name
// but for case, in the input's folder, and the folder holds no second
// entry of that spelling for it to be.
bool FoldsToInput(const char* name, const FileId& input) {
    struct stat here = {};
    if (!input.name_known || !SameLetters(name, input.name) || !LookAt(".", here) ||
        static_cast<std::uint64_t>(here.st_dev) != input.folder_device ||
        static_cast<std::uint64_t>(here.st_ino) != input.folder_file) {
        return false;
    }
    return SpellingsOf(name) < 2;  // an unreadable folder: taken for the input, to be safe
}

// Who the run is, asked at the first file that needs it: that never
// changes while it runs. The groups are only asked for where the user is
// not root.
struct Self {
    bool known = false;
    uid_t user = 0;
    // The effective group, then the supplementary ones; the effective one
    // alone where there are more than kMaxGroups.
    int group_count = 0;
    gid_t groups[kMaxGroups + 1] = {};
};
Self self;

const Self& WhoRuns() {
    if (self.known) {
        return self;
    }
    self.known = true;
    self.user = geteuid();
    if (self.user != 0) {
        self.groups[0] = getegid();
        const int count = getgroups(kMaxGroups, self.groups + 1);
        self.group_count = count < 0 ? 1 : count + 1;
    }
    return self;
}

bool InGroup(const Self& who, gid_t group) {
    return std::find(who.groups, who.groups + who.group_count, group) != who.groups + who.group_count;
}

// Whether a new file can be given the owner and group of `st`.
bool CanGiveOwner(const struct stat& st) {
    const Self& who = WhoRuns();
    return who.user == 0 || (st.st_uid == who.user && InGroup(who, st.st_gid));
}

// Opens the temporary file for `pending.name` with `mode`, skipping names
// other runs hold, and locks it. A name that a run removing leftovers took
// from under the lock is skipped too. `st` is the new file as it was made.
bool CreateTemp(PendingFile& pending, mode_t mode, struct stat& st, WriteFailure& failure) {
    for (unsigned attempt = 0; attempt < PendingFile::kMaxAttempts; ++attempt) {
        MakeTempName(pending.name, attempt, pending.temp_name);
        BeginCall();
        // O_EXCL: never an existing file, and never one reached through a link.
        const int fd = open(pending.temp_name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        const int error = errno;
        if (fd >= 0) {
            pending.handle = fd;
            pending.temp_exists = true;
            existing[pending.slot].store(pending.temp_name);
        }
        EndCall();
        if (fd < 0) {
            if (error != EEXIST) {
                errno = error;
                return Failed(failure);
            }
            continue;
        }
        // The lock lives on in a second descriptor once the file is closed.
        const int locked = flock(fd, LOCK_EX | LOCK_NB);
        const int lock_error = errno;
        st = {};  // a link count of 0 left here: it could not be told
        if ((locked != 0 && lock_error == EWOULDBLOCK) || (fstat(fd, &st) == 0 && st.st_nlink == 0)) {
            // Being removed as a leftover: the name is another's now.
            BeginCall();
            pending.temp_exists = false;
            existing[pending.slot].store(nullptr);
            EndCall();
            CloseHandle(pending.handle);
            continue;
        }
        if (locked == 0) {
            pending.lock = dup(fd);
        }
        return true;
    }
    failure = FromErrno(EEXIST);
    return false;
}

// A file's access ACL, read once: its length, 0 where it has none, or -1
// with the error.
struct Acl {
    ssize_t length = 0;
    int error = 0;
    char bytes[kAclRoom];
};

void ReadAcl(const char* name, Acl& acl) {
    acl.length = lgetxattr(name, kAccessAcl, acl.bytes, sizeof acl.bytes);
    acl.error = acl.length < 0 ? errno : 0;
    if (acl.length < 0 && IsOneOf(acl.error, kHasNoAcl)) {
        acl.length = 0;
    }
}

// The old file's access ACL, where it had one, given to the new file.
// False, with errno, when it has one the new file could not take.
bool CopyAcl(const Acl& acl, int to) {
    if (acl.length < 0) {
        errno = acl.error;
        return false;
    }
    return acl.length == 0 || fsetxattr(to, kAccessAcl, acl.bytes, static_cast<std::size_t>(acl.length), 0) == 0;
}

// The new file takes the old one's bits, whatever the umask or a default
// ACL would give, and its owner, group and ACL. Where the file system keeps
// no modes, the file is made again with the old bits as its mode, which
// such a file system sets its own way. `st` is the new file as it was made.
bool TakeOldFilesLooks(PendingFile& pending, const Acl& acl, struct stat& st, WriteFailure& failure) {
    int fd = static_cast<int>(pending.handle);
    if (fchmod(fd, pending.mode) != 0) {
        if (!IsOneOf(errno, kKeepsNoModes)) {
            return Failed(failure);
        }
        Abandon(pending);
        if (!CreateTemp(pending, pending.mode, st, failure)) {
            return false;
        }
        fd = static_cast<int>(pending.handle);
    }
    // A mode changes neither the owner nor the group: the file as it was
    // made tells them, unless it could not be told then.
    if (st.st_nlink == 0 && fstat(fd, &st) != 0) {
        return Failed(failure);
    }
    if ((st.st_uid != pending.owner || st.st_gid != pending.group) && fchown(fd, pending.owner, pending.group) != 0 &&
        !IsOneOf(errno, kKeepsNoModes)) {
        return Failed(failure);
    }
    return CopyAcl(acl, fd) || Failed(failure);
}

// Truncates the file at the name and writes it there: what it has stays.
bool OpenInPlace(PendingFile& pending, WriteFailure& failure) {
    const int fd = open(pending.name, O_WRONLY | O_TRUNC | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        return Failed(failure);
    }
    pending.handle = fd;
    return true;
}

bool IsLeftoverName(const char* entry) {
    if (entry[0] != '.') {
        return false;  // most of a folder, told once rather than once a name
    }
    for (const char* name : renamed) {
        if (name != nullptr && IsTempNameOf(entry, name)) {
            return true;
        }
    }
    return false;
}

// A plain file at `entry` that no live run holds is a dead run's: removed.
// The lock is taken before the name is checked once more, so that a run
// that makes a file of that name meanwhile finds it gone and takes another.
void RemoveIfDead(const char* entry) {
    struct stat before = {};
    if (lstat(entry, &before) != 0 || !S_ISREG(before.st_mode) || before.st_nlink != 1) {
        return;
    }
    const int fd = open(entry, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return;
    }
    struct stat held = {};
    struct stat now = {};
    if (flock(fd, LOCK_EX | LOCK_NB) == 0 && fstat(fd, &held) == 0 && lstat(entry, &now) == 0 && SameFile(held, now) &&
        SameFile(held, before)) {
        unlink(entry);
    }
    close(fd);
}

void RemoveLeftovers(int folder) {
    EachEntry(folder, [](const char* entry) {
        if (IsLeftoverName(entry)) {
            RemoveIfDead(entry);
        }
    });
}

// The folder's path for the report: where the run began, else where it is.
void NameFolder(std::span<char> folder) {
    constexpr char kHere[] = ".";
    const char* from = start_folder[0] != '\0' ? start_folder : kHere;
    if (start_folder[0] == '\0' && getcwd(folder.data(), folder.size()) != nullptr) {
        return;
    }
    const std::size_t length = std::min(std::strlen(from), folder.size() - 1);
    std::copy_n(from, length, folder.begin());
    folder[length] = '\0';
}

bool FolderFailed(std::span<char> folder, int error, WriteFailure& failure) {
    NameFolder(folder);
    failure = FromErrno(error);
    return false;
}

// The folder the run writes to is the one it began in, and still linked.
bool StillWhereItWas(int fd) {
    struct stat open_folder = {};
    struct stat at_start = {};
    if (fstat(fd, &open_folder) != 0 || open_folder.st_nlink == 0) {
        return false;
    }
    return start_folder[0] == '\0' || (LookAt(start_folder, at_start) && SameFile(open_folder, at_start));
}

// Where the folder cannot be flushed itself, the whole file system is,
// through one of the new files: the first that opens for reading or, its
// mode allowing no reading, for writing.
bool SyncThroughAFile(std::span<char> folder, WriteFailure& failure) {
    constexpr int kOpenings[] = {O_RDONLY, O_WRONLY};
    int fd = -1;
    int error = ENOENT;
    for (int opening : kOpenings) {
        for (const char* name : renamed) {
            if (fd < 0 && name != nullptr) {
                fd = open(name, opening | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
                error = fd < 0 ? errno : error;
            }
        }
    }
    if (fd < 0) {
        return FolderFailed(folder, error, failure);
    }
    const bool synced = SyncFileSystemOf(fd);
    error = errno;
    close(fd);
    return synced || FolderFailed(folder, error, failure);
}

// The folder open at `fd`, flushed: the renames, and the removals of
// leftovers, on the disk.
bool FlushOpenFolder(int fd, std::span<char> folder, WriteFailure& failure) {
    const bool flushed = fsync(fd) == 0;
    const int error = errno;
    if (!StillWhereItWas(fd)) {
        return FolderFailed(folder, ENOENT, failure);
    }
    if (!flushed) {
        return IsOneOf(error, kFlushesNoFolder) ? SyncThroughAFile(folder, failure)
                                                : FolderFailed(folder, error, failure);
    }
    return true;
}

// Splits the path in `path`, `length` bytes long, into its last name,
// copied into `id`, and its folder, which `path` is left holding ("." for
// a name alone). False where the name does not fit.
bool SplitPath(char (&path)[kPathRoom], std::size_t length, FileId& id) {
    const std::size_t slash = std::string_view(path, length).rfind('/');
    const std::size_t start = slash == std::string_view::npos ? 0 : slash + 1;
    const std::size_t name_length = length - start;
    if (name_length == 0 || name_length >= FileId::kNameRoom) {
        return false;
    }
    std::memcpy(id.name, path + start, name_length + 1);
    if (slash == std::string_view::npos) {
        path[0] = '.';
        path[1] = '\0';
    } else {
        path[slash == 0 ? 1 : slash] = '\0';
    }
    return true;
}

// The name the file was opened by and its folder, where the last name is
// the open file itself and not a link to it.
bool NameFromPath(const char* path, const struct stat& opened, char (&folder)[kPathRoom], FileId& id) {
    const std::size_t length = path == nullptr ? kPathRoom : std::strlen(path);
    struct stat named = {};
    if (length >= kPathRoom || fstatat(AT_FDCWD, path, &named, AT_SYMLINK_NOFOLLOW) != 0 || !SameFile(named, opened)) {
        return false;
    }
    std::memcpy(folder, path, length + 1);
    return SplitPath(folder, length, id);
}

// The file's own path, where the system keeps one: dearer than a look at
// the name it was opened by, as the process's entries in /proc are made
// on first use.
bool NameFromSystem(int fd, char (&folder)[kPathRoom], FileId& id) {
    constexpr char kFdFolder[] = "/proc/self/fd/";
    char link[sizeof kFdFolder + 3 * sizeof(int)];  // room for any descriptor's digits
    std::memcpy(link, kFdFolder, sizeof kFdFolder - 1);
    *std::to_chars(link + sizeof kFdFolder - 1, link + sizeof link - 1, fd).ptr = '\0';
    const ssize_t length = readlink(link, folder, sizeof folder - 1);
    if (length <= 0) {
        return false;
    }
    folder[length] = '\0';
    return SplitPath(folder, static_cast<std::size_t>(length), id);
}

}  // namespace

std::uint64_t RandomNumber() {
    std::uint64_t number = 0;
    if (getentropy(&number, sizeof number) != 0) {
        number = static_cast<std::uint64_t>(std::time(nullptr)) << 32 ^ static_cast<std::uint64_t>(getpid());
    }
    return number;
}

FileId IdOf(os::FileHandle file, const char* path) {
    // Once per run, as its first name is looked at: where it writes.
    if (getcwd(start_folder, sizeof start_folder) == nullptr) {
        start_folder[0] = '\0';
    }
    struct stat st = {};
    if (file == os::kNoFile || fstat(static_cast<int>(file), &st) != 0) {
        return {};
    }
    FileId id = {
        .known = true, .device = static_cast<std::uint64_t>(st.st_dev), .file = static_cast<std::uint64_t>(st.st_ino)};
    char folder_path[kPathRoom];
    struct stat folder = {};
    if ((NameFromPath(path, st, folder_path, id) || NameFromSystem(static_cast<int>(file), folder_path, id)) &&
        LookAt(folder_path, folder)) {
        id.name_known = true;
        id.folder_device = static_cast<std::uint64_t>(folder.st_dev);
        id.folder_file = static_cast<std::uint64_t>(folder.st_ino);
    }
    return id;
}

void PrepareFiles() {
    // The lowest free descriptor is the one the null device takes.
    for (int fd = 0; fd < kStandardStreams; ++fd) {
        struct stat st = {};
        if (fstat(fd, &st) != 0 && errno == EBADF) {
            const int opened = open("/dev/null", O_RDWR);
            if (opened >= 0 && opened != fd) {
                close(opened);
            }
        }
    }
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGXFSZ, &ignore, nullptr);
    struct sigaction action = {};
    action.sa_sigaction = OnEndingSignal;
    action.sa_flags = SA_RESTART | SA_SIGINFO;
    // Every signal held off while the handler runs.
    os::FillSignalSet(action.sa_mask);
    // The handler is set and the earlier action read in one call. One the
    // run was started to ignore (nohup, a background job) is put back at
    // once, and stays ignored: if it came in between, the handler only
    // recorded it, and the record is dropped.
    BeginCall();
    const auto take = [&action](int signal_number) {
        struct sigaction before;  // filled whole by a call that succeeds
        if (sigaction(signal_number, &action, &before) == 0 && before.sa_handler == SIG_IGN) {
            sigaction(signal_number, &before, nullptr);
            int came = signal_number;
            deferred.compare_exchange_strong(came, 0);
        }
    };
    for (int signal_number : kEndingSignals) {
        take(signal_number);
    }
    // The real-time ones, from the kernel's first up to the last number
    // there is: SIGRTMIN and SIGRTMAX without a call to ask them. The C
    // library refuses the first few, which it keeps for itself, without a
    // system call.
    for (int signal_number = kFirstRealTimeSignal; signal_number < NSIG; ++signal_number) {
        take(signal_number);
    }
    EndCall();
}

// Nothing, a file or a link may be replaced; a directory, a FIFO or a
// device stays as it is, and so do the D88 file being read and a file the
// user may not write.
bool MayReplace(const char* name, const FileId& input, PendingFile& pending, WriteFailure& failure) {
    struct stat st = {};
    pending.replaces = false;
    pending.in_place = false;
    if (lstat(name, &st) != 0) {
        return errno == ENOENT || Failed(failure);
    }
    if (!S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode)) {
        failure = {.why = WriteError::NotAFile};
        return false;
    }
    if ((input.known && static_cast<std::uint64_t>(st.st_dev) == input.device &&
         static_cast<std::uint64_t>(st.st_ino) == input.file) ||
        FoldsToInput(name, input)) {
        failure = {.why = WriteError::SameAsInput};
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        return true;  // a link is replaced by a new file: its own mode means nothing
    }
    // Its mode, a read-only file system or an immutable flag.
    if (faccessat(AT_FDCWD, name, W_OK, AT_EACCESS) != 0) {
        return Failed(failure);
    }
    pending.replaces = true;
    pending.mode = st.st_mode & kPermissionBits;
    pending.owner = st.st_uid;
    pending.group = st.st_gid;
    pending.in_place = st.st_nlink > 1 || !CanGiveOwner(st);
    return true;
}

bool CreateAndWrite(PendingFile& pending, const std::uint8_t* bytes, std::size_t length, WriteFailure& failure) {
    Acl acl;
    if (pending.replaces && !pending.in_place) {
        ReadAcl(pending.name, acl);
        pending.in_place = acl.length < 0 && acl.error == ERANGE;
    }
    struct stat st = {};
    if (pending.in_place) {
        if (!OpenInPlace(pending, failure)) {
            return false;
        }
    } else if (!CreateTemp(pending, pending.replaces ? kReplacingMode : kNewFileMode, st, failure) ||
               (pending.replaces && !TakeOldFilesLooks(pending, acl, st, failure))) {
        return false;
    }
    const int fd = static_cast<int>(pending.handle);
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

// rename replaces a link itself, never its target. A file written in place
// has its name already.
bool Rename(PendingFile& pending, WriteFailure& failure) {
    if (pending.in_place) {
        renamed[pending.slot] = pending.name;
        return true;
    }
    BeginCall();
    const bool done = std::rename(pending.temp_name, pending.name) == 0;
    const int error = errno;
    if (done) {
        pending.temp_exists = false;
        existing[pending.slot].store(nullptr);
    }
    EndCall();
    if (done) {
        CloseHandle(pending.lock);
        renamed[pending.slot] = pending.name;
    }
    errno = error;
    return done || Failed(failure);
}

void Abandon(PendingFile& pending) {
    CloseHandle(pending.handle);
    if (pending.temp_exists) {
        BeginCall();
        unlink(pending.temp_name);
        pending.temp_exists = false;
        existing[pending.slot].store(nullptr);
        EndCall();
    }
    CloseHandle(pending.lock);
}

bool FlushFolder(std::span<char> folder, WriteFailure& failure) {
    // One open of the folder serves the leftovers and the flush.
    const int fd = OpenFolder();
    bool flushed = false;
    if (fd < 0) {
        // Write but no read permission: the one case the user cannot change.
        flushed = errno == EACCES ? SyncThroughAFile(folder, failure) : FolderFailed(folder, errno, failure);
    } else {
        RemoveLeftovers(fd);
        flushed = FlushOpenFolder(fd, folder, failure);
        close(fd);
    }
    std::fill(std::begin(renamed), std::end(renamed), nullptr);
    return flushed;
}
