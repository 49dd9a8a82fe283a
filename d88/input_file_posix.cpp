#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <limits>

#include "d88/input_file.h"

namespace d88io {

FileHandle OpenForReading(const char* path) {
    // O_NONBLOCK, so that opening a FIFO with no writer returns at once and
    // can be refused; it changes nothing for the files that are accepted.
    const int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return kNoFile;
    }
    struct stat st = {};
    if (fstat(fd, &st) != 0 || !(S_ISREG(st.st_mode) || S_ISBLK(st.st_mode))) {
        close(fd);
        return kNoFile;
    }
    return fd;
}

std::int64_t FileSize(FileHandle file) {
    // The end as a seek finds it: for a block device, fstat gives no size.
    const off_t end = lseek(static_cast<int>(file), 0, SEEK_END);
    return end < 0 ? -1 : static_cast<std::int64_t>(end);
}

std::int64_t ReadAt(FileHandle file, std::uint64_t offset, std::uint8_t* dest, std::size_t count) {
    std::size_t done = 0;
    unsigned interruptions = 0;
    while (done < count) {
        const std::uint64_t at = offset + done;
        if (at > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max())) {
            break;  // past any file there can be
        }
        const ssize_t got = pread(static_cast<int>(file), dest + done, count - done, static_cast<off_t>(at));
        if (got < 0 && errno == EINTR && ++interruptions < os::kMaxInterruptions) {
            continue;
        }
        if (got < 0) {
            return -1;
        }
        if (got == 0) {
            break;
        }
        interruptions = 0;
        done += static_cast<std::size_t>(got);
    }
    return static_cast<std::int64_t>(done);
}

void CloseFile(FileHandle file) {
    close(static_cast<int>(file));
}

}  // namespace d88io
