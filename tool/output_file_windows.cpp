/*
 * Creates a temporary file under the first free name, then writes, closes and moves it over the
 * target, converting each name to a wide path for the Win32 calls. CommitPending needs a
 * PendingFile that CreatePending filled with success, and takes the handle out of it. Only the
 * pointer to the name is kept, so the caller's string must outlive the commit.
 */
#include <windows.h>

#include "d88/wide_path.h"
#include "tool/output_file.h"

namespace {

// Nothing, a file or a link may be replaced; a folder stays as it is.
bool MayReplace(const wchar_t* name) {
    const DWORD attributes = GetFileAttributesW(name);
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = GetLastError();
        // A name that is not there is free; any other error, such as denied access, refuses it.
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
    }
    return (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool WriteAll(HANDLE file, const std::uint8_t* bytes, std::size_t length) {
    while (length > 0) {
        // WriteFile takes a 32-bit count, so a longer buffer goes out in several calls.
        const DWORD ask = length > MAXDWORD ? MAXDWORD : static_cast<DWORD>(length);
        DWORD done = 0;
        // Success with no bytes written counts as failure, or the loop might never end.
        if (!WriteFile(file, bytes, ask, &done, nullptr) || done == 0) {
            return false;
        }
        bytes += done;
        length -= done;
    }
    return true;
}

}  // namespace

bool CreatePending(const char* name, PendingFile& pending) {
    pending = {.name = name};
    d88io::WidePath wide;
    if (!d88io::ToWidePath(name, wide) || !MayReplace(wide.text)) {
        return false;
    }
    for (unsigned attempt = 0; attempt < PendingFile::kMaxAttempts; ++attempt) {
        MakeTempName(name, attempt, pending.temp_name);
        if (!d88io::ToWidePath(pending.temp_name, wide)) {
            return false;
        }
        // CREATE_NEW: never an existing file.
        HANDLE file = CreateFileW(wide.text, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            pending.handle = reinterpret_cast<d88io::FileHandle>(file);
            return true;
        }
        if (GetLastError() != ERROR_FILE_EXISTS) {
            return false;
        }
    }
    return false;
}

bool CommitPending(PendingFile& pending, const std::uint8_t* bytes, std::size_t length) {
    HANDLE file = reinterpret_cast<HANDLE>(pending.handle);
    pending.handle = d88io::kNoFile;
    const bool written = WriteAll(file, bytes, length);
    // Closed even after a failed write: the file was opened with no sharing, so neither the move
    // nor the delete below could work while the handle is open.
    const bool closed = CloseHandle(file) != 0;
    d88io::WidePath temp;
    d88io::WidePath name;
    if (!d88io::ToWidePath(pending.temp_name, temp) || !d88io::ToWidePath(pending.name, name)) {
        return false;  // cannot happen: both were converted when the file was created
    }
    // The C library's rename refuses an existing name; this replaces it.
    if (written && closed && MoveFileExW(temp.text, name.text, MOVEFILE_REPLACE_EXISTING) != 0) {
        return true;
    }
    DeleteFileW(temp.text);
    return false;
}
