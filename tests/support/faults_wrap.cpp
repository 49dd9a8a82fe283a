// The calls of a program linked with `-Wl,--wrap=CALL`, as the plan of
// faults.h has them go.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstring>

#include "support/faults.h"

namespace {

using d88test::faults::Call;
using d88test::faults::Strikes;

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
int __real_fchmod(int fd, mode_t mode);
int __real_fsync(int fd);
ssize_t __real_write(int fd, const void* bytes, std::size_t count);
int __real_close(int fd);
int __real_fdatasync(int fd);
int __real_rename(const char* from, const char* to);
int __real_getentropy(void* buffer, std::size_t length);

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
        if (Strikes(Call::Write)) {
            return -1;
        }
    }
    return __real_write(fd, bytes, count);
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

// Only creates are counted and logged.
int __wrap_open(const char* path, int flags, ...) {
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
    }
    return __real_open(path, flags, mode);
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
    return Strikes(Call::Fsync) ? -1 : __real_fsync(fd);
}

int __wrap_rename(const char* from, const char* to) {
    return Strikes(Call::Rename) ? -1 : __real_rename(from, to);
}

int __wrap_getentropy(void* buffer, std::size_t length) {
    if (Strikes(Call::Getentropy)) {
        std::memset(buffer, 0, length);
        return 0;
    }
    return __real_getentropy(buffer, length);
}

}  // extern "C"
// NOLINTEND(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp)
