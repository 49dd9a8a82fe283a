#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "tool/output_file.h"

namespace {

// Less the umask, as for any new file.
constexpr mode_t kNewFileMode = 0666;

// Nothing, a file or a link may be replaced; a directory, a FIFO or a
// device stays as it is.
bool MayReplace(const char* name) {
    struct stat st = {};
    if (lstat(name, &st) != 0) {
        return errno == ENOENT;
    }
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

}  // namespace

bool CreatePending(const char* name, PendingFile& pending) {
    pending = {.name = name};
    if (!MayReplace(name)) {
        return false;
    }
    for (unsigned attempt = 0; attempt < PendingFile::kMaxAttempts; ++attempt) {
        MakeTempName(name, attempt, pending.temp_name);
        // O_EXCL: never an existing file, and never one reached through a link.
        const int fd = open(pending.temp_name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kNewFileMode);
        if (fd >= 0) {
            pending.handle = fd;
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
    pending.handle = d88io::kNoFile;
    const bool written = WriteAll(fd, bytes, length);
    const bool closed = close(fd) == 0;
    // rename replaces a link itself, never its target.
    if (written && closed && std::rename(pending.temp_name, pending.name) == 0) {
        return true;
    }
    unlink(pending.temp_name);
    return false;
}
