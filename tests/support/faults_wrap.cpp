// The calls of a program linked with `-Wl,--wrap=CALL`, as the plan of
// faults.h has them go.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstring>

#include "support/faults.h"

namespace {

using d88test::faults::Call;
using d88test::faults::Next;
using d88test::faults::ShortPart;
using d88test::faults::Strike;
using d88test::faults::Strikes;

// More parts than any line of the tool has; a call with more goes through whole.
constexpr int kMaxParts = 16;

// Descriptors written to since they were opened: only their writes and
// closes are counted.
constexpr int kMaxTracked = 1024;
constexpr int kFirstFileDescriptor = 3;  // after the standard streams
bool written[kMaxTracked] = {};

bool IsTracked(int fd) {
    return fd >= kFirstFileDescriptor && fd < kMaxTracked;
}

}  // namespace

// The names --wrap gives each call as made and the call itself.
// NOLINTBEGIN(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp)
extern "C" {

ssize_t __real_pread(int fd, void* dest, std::size_t count, off_t offset);
int __real_open(const char* path, int flags, ...);
int __real_lstat(const char* path, struct stat* st);
int __real_fchmod(int fd, mode_t mode);
int __real_fsync(int fd);
ssize_t __real_write(int fd, const void* bytes, std::size_t count);
ssize_t __real_writev(int fd, const struct iovec* parts, int count);
int __real_close(int fd);
int __real_fdatasync(int fd);
int __real_rename(const char* from, const char* to);
int __real_getentropy(void* buffer, std::size_t length);
int __real_syncfs(int fd);
off_t __real_lseek(int fd, off_t offset, int whence);

ssize_t __wrap_pread(int fd, void* dest, std::size_t count, off_t offset) {
    const d88test::faults::ReadOutcome outcome = d88test::faults::NextRead(static_cast<std::uint64_t>(offset), count);
    if (outcome.error != 0) {
        errno = outcome.error;
        return -1;
    }
    if (outcome.ends) {
        return 0;
    }
    return __real_pread(fd, dest, outcome.count, offset);
}

ssize_t __wrap_write(int fd, const void* bytes, std::size_t count) {
    if (IsTracked(fd)) {
        written[fd] = true;
        switch (Next(Call::Write)) {
        case Strike::Fail:
            return -1;
        case Strike::Short:
            return __real_write(fd, bytes, ShortPart(count));
        case Strike::None:
            break;
        }
    }
    return __real_write(fd, bytes, count);
}

// Only the standard streams' writes are counted: the tool's lines.
ssize_t __wrap_writev(int fd, const struct iovec* parts, int count) {
    if (fd != STDOUT_FILENO && fd != STDERR_FILENO) {
        return __real_writev(fd, parts, count);
    }
    switch (Next(Call::Writev)) {
    case Strike::Fail:
        return -1;
    case Strike::Short: {
        std::size_t total = 0;
        for (int i = 0; i < count; ++i) {
            total += parts[i].iov_len;
        }
        if (count > kMaxParts) {
            break;
        }
        // The first half of the bytes, however the parts divide them.
        struct iovec taken[kMaxParts] = {};
        std::size_t left = ShortPart(total);
        int n = 0;
        for (; n < count && left > 0; ++n) {
            taken[n] = parts[n];
            taken[n].iov_len = std::min(taken[n].iov_len, left);
            left -= taken[n].iov_len;
        }
        return __real_writev(fd, taken, n);
    }
    case Strike::None:
        break;
    }
    return __real_writev(fd, parts, count);
}

// A failed close has closed the file all the same.
int __wrap_close(int fd) {
    const bool counted = IsTracked(fd) && written[fd];
    if (IsTracked(fd)) {
        written[fd] = false;
    }
    if (counted && Strikes(Call::Close)) {
        const int error = errno;
        __real_close(fd);
        errno = error;
        return -1;
    }
    return __real_close(fd);
}

// Only creates are counted and logged, and opens of a folder apart.
int __wrap_open(const char* path, int flags, ...) {
    if ((flags & O_DIRECTORY) != 0 && Strikes(Call::OpenFolder)) {
        return -1;
    }
    mode_t mode = 0;
    if ((flags & O_CREAT) != 0) {
        va_list rest;
        va_start(rest, flags);
        // NOLINTNEXTLINE(clang-analyzer-valist.Uninitialized): started just above
        mode = static_cast<mode_t>(va_arg(rest, int));  // promoted as it was passed
        va_end(rest);
        if (std::FILE* log = d88test::faults::Log()) {
            std::fprintf(log, "create %s\n", path);
        }
        if (Strikes(Call::Open)) {
            return -1;
        }
        const int fd = __real_open(path, flags, mode);
        const int error = errno;
        d88test::faults::Done();
        errno = error;
        return fd;
    }
    return __real_open(path, flags, mode);
}

int __wrap_lstat(const char* path, struct stat* st) {
    return Strikes(Call::Lstat) ? -1 : __real_lstat(path, st);
}

int __wrap_fchmod(int fd, mode_t mode) {
    return Strikes(Call::Fchmod) ? -1 : __real_fchmod(fd, mode);
}

int __wrap_fdatasync(int fd) {
    struct stat st = {};
    if (std::FILE* log = d88test::faults::Log(); log != nullptr && fstat(fd, &st) == 0) {
        std::fprintf(log, "flush %o\n", static_cast<unsigned>(st.st_mode & 07777));
    }
    return Strikes(Call::Fdatasync) ? -1 : __real_fdatasync(fd);
}

int __wrap_fsync(int fd) {
    if (std::FILE* log = d88test::faults::Log()) {
        std::fprintf(log, "fsync\n");
    }
    return Strikes(Call::Fsync) ? -1 : __real_fsync(fd);
}

int __wrap_rename(const char* from, const char* to) {
    if (std::FILE* log = d88test::faults::Log()) {
        std::fprintf(log, "rename %s\n", to);
    }
    if (Strikes(Call::Rename)) {
        return -1;
    }
    const int renamed = __real_rename(from, to);
    const int error = errno;
    d88test::faults::Done();
    errno = error;
    return renamed;
}

int __wrap_getentropy(void* buffer, std::size_t length) {
    if (Strikes(Call::Getentropy)) {
        std::memset(buffer, 0, length);
        return 0;
    }
    return __real_getentropy(buffer, length);
}

int __wrap_syncfs(int fd) {
    if (std::FILE* log = d88test::faults::Log()) {
        std::fprintf(log, "syncfs\n");
    }
    return Strikes(Call::Syncfs) ? -1 : __real_syncfs(fd);
}

off_t __wrap_lseek(int fd, off_t offset, int whence) {
    return Strikes(Call::Lseek) ? -1 : __real_lseek(fd, offset, whence);
}

}  // extern "C"
// NOLINTEND(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp)
