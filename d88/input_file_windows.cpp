/*
 * Opens, measures and reads disk files through Win32 handles, carried as the integer FileHandle
 * and cast back for each call. OpenForReading hands out the handle the other functions take, and
 * CloseFile ends its use. Each read names its own offset, so reads may come in any order.
 */
#include <windows.h>

#include "d88/input_file.h"
#include "platform/wide_path.h"

namespace d88io {

FileHandle OpenForReading(const char* path) {
    os::WidePath wide;
    if (!os::ToWidePath(path, wide)) {
        return kNoFile;
    }
    // Others may read and even replace the file while it is open, as on POSIX.
    HANDLE file = CreateFileW(wide.text, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return kNoFile;
    }
    // Pipes and consoles give up their bytes only once, in order.
    if (GetFileType(file) != FILE_TYPE_DISK) {
        CloseHandle(file);
        return kNoFile;
    }
    return reinterpret_cast<FileHandle>(file);
}

std::int64_t FileSize(FileHandle file) {
    LARGE_INTEGER size = {};
    if (!GetFileSizeEx(reinterpret_cast<HANDLE>(file), &size)) {
        return -1;
    }
    return size.QuadPart;
}

std::int64_t ReadAt(FileHandle file, std::uint64_t offset, std::uint8_t* dest, std::size_t count) {
    std::size_t done = 0;
    while (done < count) {
        const std::uint64_t at = offset + done;
        // The handle was opened without FILE_FLAG_OVERLAPPED, so this only sets where the read
        // starts and the call still waits.
        OVERLAPPED where = {};
        where.Offset = static_cast<DWORD>(at);
        where.OffsetHigh = static_cast<DWORD>(at >> 32);
        const std::size_t left = count - done;
        // ReadFile counts in 32 bits: a 5 GiB request asks for 4294967295 bytes, then 1073741825.
        const DWORD ask = left > MAXDWORD ? MAXDWORD : static_cast<DWORD>(left);
        DWORD got = 0;
        if (!ReadFile(reinterpret_cast<HANDLE>(file), dest + done, ask, &got, &where)) {
            // With an OVERLAPPED, a read starting at the end fails with this code; bytes gathered
            // earlier still count.
            if (GetLastError() == ERROR_HANDLE_EOF) {
                break;
            }
            return -1;
        }
        if (got == 0) {
            break;
        }
        done += got;
    }
    return static_cast<std::int64_t>(done);
}

void CloseFile(FileHandle file) {
    CloseHandle(reinterpret_cast<HANDLE>(file));
}

}  // namespace d88io
