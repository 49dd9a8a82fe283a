#define _CRT_RAND_S  // rand_s, the C library's random numbers from the system
#include <windows.h>

#include <cstdlib>

#include "platform/wide_path.h"
#include "tool/output/output_file.h"

namespace {

// The one file in progress: its own name and its temporary name as the
// wide calls take them, converted once, when it is created.
os::WidePath wide_name;
os::WidePath wide_temp;
// Whether the temporary file in progress exists; read by the console
// handler, which runs on a thread of its own, so taken under the lock.
bool temp_exists = false;
SRWLOCK pending_lock = SRWLOCK_INIT;

class PendingLocked {
public:
    PendingLocked() { AcquireSRWLockExclusive(&pending_lock); }
    ~PendingLocked() { ReleaseSRWLockExclusive(&pending_lock); }
    PendingLocked(const PendingLocked&) = delete;
    PendingLocked& operator=(const PendingLocked&) = delete;
};

// Ctrl-C, Ctrl-Break, closing the window, logging off: the file in progress
// is removed, and the lock kept, so that no other is made. FALSE hands the
// event on to the system's handler, which ends the process as the event
// asks.
BOOL WINAPI OnConsoleEvent(DWORD /*event*/) {
    AcquireSRWLockExclusive(&pending_lock);
    if (temp_exists) {
        DeleteFileW(wide_temp.text);  // shared for deletion: gone when the run's handle closes
    }
    return FALSE;
}

// Nothing, a file or a link may be replaced; a folder stays as it is, and so
// does a read-only file, which Windows would not let be replaced.
bool MayReplace(const wchar_t* name) {
    const DWORD attributes = GetFileAttributesW(name);
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = GetLastError();
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
    }
    if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        return true;
    }
    return (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)) == 0;
}

bool WriteAll(HANDLE file, const std::uint8_t* bytes, std::size_t length) {
    while (length > 0) {
        const DWORD ask = length > MAXDWORD ? MAXDWORD : static_cast<DWORD>(length);
        DWORD done = 0;
        if (!WriteFile(file, bytes, ask, &done, nullptr) || done == 0) {
            return false;
        }
        bytes += done;
        length -= done;
    }
    return true;
}

// The temporary file is hidden while it is made; it takes its name as a
// plain file.
bool ShowFile(HANDLE file) {
    FILE_BASIC_INFO info = {};  // times of 0 stay as they are
    info.FileAttributes = FILE_ATTRIBUTE_NORMAL;
    return SetFileInformationByHandle(file, FileBasicInfo, &info, sizeof info) != 0;
}

}  // namespace

std::uint64_t RandomNumber() {
    unsigned int high = 0;
    unsigned int low = 0;
    if (rand_s(&high) != 0 || rand_s(&low) != 0) {
        return GetTickCount64() << 32 ^ GetCurrentProcessId();
    }
    return std::uint64_t{high} << 32 | low;
}

void PrepareOutputs() {
    SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
}

bool CreatePending(const char* name, PendingFile& pending) {
    pending = {.name = name};
    if (!os::ToWidePath(name, wide_name) || !MayReplace(wide_name.text)) {
        return false;
    }
    for (unsigned attempt = 0; attempt < PendingFile::kMaxAttempts; ++attempt) {
        MakeTempName(name, attempt, pending.temp_name);
        const PendingLocked locked;
        if (!os::ToWidePath(pending.temp_name, wide_temp)) {
            return false;
        }
        // CREATE_NEW: never an existing file. Shared for deletion only, so
        // that the console handler can remove it while it is open.
        HANDLE file = CreateFileW(wide_temp.text, GENERIC_WRITE, FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_HIDDEN, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            pending.handle = reinterpret_cast<os::FileHandle>(file);
            temp_exists = true;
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
    pending.handle = os::kNoFile;
    // On the disk before it takes the name: a power cut then leaves the old
    // file or the new one, never an empty one.
    const bool flushed = WriteAll(file, bytes, length) && FlushFileBuffers(file) != 0 && ShowFile(file);
    const bool closed = CloseHandle(file) != 0;
    const PendingLocked locked;
    temp_exists = false;
    // The C library's rename refuses an existing name; this replaces it, and
    // returns only once the rename itself is on the disk.
    if (flushed && closed &&
        MoveFileExW(wide_temp.text, wide_name.text, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0) {
        return true;
    }
    DeleteFileW(wide_temp.text);
    return false;
}

// Each rename was written through already.
void FlushOutputs() {}
