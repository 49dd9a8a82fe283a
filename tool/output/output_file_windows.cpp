#define _CRT_RAND_S  // rand_s, the C library's random numbers from the system
#include <windows.h>

#include <cstdlib>

#include "tool/output/output_file.h"
#include "tool/output/windows_calls.h"

namespace {

// The names are the recipes' plain ones, and their temporary names, all
// short: each fits as UTF-16 in this many units.
constexpr int kWideNameRoom = PendingFile::kTempNameSize;

constexpr DWORD kStandardHandles[] = {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE};

// The temporary name of each name of the commit, as the wide calls take it,
// and whether its file exists. Read by the console handler, which runs on a
// thread of its own, so taken under the lock.
wchar_t wide_temps[output::kMaxNames][kWideNameRoom];
bool temp_exists[output::kMaxNames] = {};
SRWLOCK pending_lock = SRWLOCK_INIT;
// The names renamed in this commit, whose dead runs' leftovers are removed.
const char* renamed[output::kMaxNames] = {};

class PendingLocked {
public:
    PendingLocked() { AcquireSRWLockExclusive(&pending_lock); }
    ~PendingLocked() { ReleaseSRWLockExclusive(&pending_lock); }
    PendingLocked(const PendingLocked&) = delete;
    PendingLocked& operator=(const PendingLocked&) = delete;
};

bool Widen(const char* name, wchar_t (&out)[kWideNameRoom]) {
    return MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, name, -1, out, kWideNameRoom) > 0;
}

WriteFailure FromError(DWORD error) {
    const int code = static_cast<int>(error);
    switch (error) {
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return {.why = WriteError::DiskFull, .code = code};
    case ERROR_ACCESS_DENIED:
        return {.why = WriteError::NotPermitted, .code = code};
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_USER_MAPPED_FILE:
        return {.why = WriteError::InUse, .code = code};
    case ERROR_WRITE_PROTECT:
        return {.why = WriteError::ReadOnlyFileSystem, .code = code};
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_BUFFER_OVERFLOW:
        return {.why = WriteError::NameTooLong, .code = code};
    case ERROR_CRC:
    case ERROR_IO_DEVICE:
        return {.why = WriteError::InputOutput, .code = code};
    case ERROR_PATH_NOT_FOUND:
        return {.why = WriteError::NoFolder, .code = code};
    case ERROR_FILE_TOO_LARGE:
        return {.why = WriteError::TooLarge, .code = code};
    case ERROR_NOT_READY:
    case ERROR_DEV_NOT_EXIST:
        return {.why = WriteError::NoDevice, .code = code};
    case ERROR_NETNAME_DELETED:
    case ERROR_UNEXP_NET_ERR:
        return {.why = WriteError::Disconnected, .code = code};
    default:
        return {.why = WriteError::Other, .code = code};
    }
}

bool Failed(WriteFailure& failure) {
    failure = FromError(GetLastError());
    return false;
}

bool WriteAll(HANDLE file, const std::uint8_t* bytes, std::size_t length) {
    while (length > 0) {
        const DWORD ask = length > MAXDWORD ? MAXDWORD : static_cast<DWORD>(length);
        DWORD done = 0;
        if (!winfile::Write(file, bytes, ask, &done)) {
            return false;
        }
        if (done == 0) {
            SetLastError(ERROR_DISK_FULL);  // a write that takes nothing and says no more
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

FileId IdOfHandle(HANDLE file) {
    BY_HANDLE_FILE_INFORMATION info = {};
    if (GetFileInformationByHandle(file, &info) == 0) {
        return {};
    }
    return {.known = true,
            .device = info.dwVolumeSerialNumber,
            .file = std::uint64_t{info.nFileIndexHigh} << 32 | info.nFileIndexLow};
}

// What the file at `name` is, by its volume and file ID, and how many
// links it has. Opened for its attributes only, which no other program's
// sharing forbids.
struct Looked {
    FileId id;
    DWORD links = 0;
};

Looked LookAt(const wchar_t* name) {
    HANDLE file =
        CreateFileW(name, FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return {};
    }
    Looked looked;
    BY_HANDLE_FILE_INFORMATION info = {};
    if (GetFileInformationByHandle(file, &info) != 0) {
        looked.id = {.known = true,
                     .device = info.dwVolumeSerialNumber,
                     .file = std::uint64_t{info.nFileIndexHigh} << 32 | info.nFileIndexLow};
        looked.links = info.nNumberOfLinks;
    }
    CloseHandle(file);
    return looked;
}

// Whether another program holds the file at `name` open without sharing its
// deletion: a rename over it is then refused as access denied, though the
// cause is the other program.
bool HeldOpen(const wchar_t* name) {
    HANDLE file = CreateFileW(name, DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return GetLastError() == ERROR_SHARING_VIOLATION;
    }
    CloseHandle(file);
    return false;
}

bool IsLeftoverName(const wchar_t* entry) {
    char narrow[kWideNameRoom];
    if (WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, entry, -1, narrow, sizeof narrow, nullptr, nullptr) <= 0) {
        return false;
    }
    for (const char* name : renamed) {
        if (name != nullptr && IsTempNameOf(narrow, name)) {
            return true;
        }
    }
    return false;
}

// A plain file that no live run holds open is a dead run's: removed.
void RemoveIfDead(const WIN32_FIND_DATAW& found) {
    constexpr DWORD kNotPlain = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_READONLY;
    if ((found.dwFileAttributes & kNotPlain) != 0 || !IsLeftoverName(found.cFileName)) {
        return;
    }
    HANDLE file =
        CreateFileW(found.cFileName, DELETE, 0, nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return;
    }
    FILE_DISPOSITION_INFO gone = {.DeleteFile = TRUE};
    SetFileInformationByHandle(file, FileDispositionInfo, &gone, sizeof gone);
    CloseHandle(file);
}

}  // namespace

// Ctrl-C, Ctrl-Break, closing the window, logging off: every temporary file
// is removed, and the lock kept, so that no other is made and none renamed.
// FALSE hands the event on to the system's handler, which ends the process
// as the event asks.
BOOL WINAPI winfile::OnConsoleEvent(DWORD /*event*/) {
    AcquireSRWLockExclusive(&pending_lock);
    for (std::size_t slot = 0; slot < output::kMaxNames; ++slot) {
        if (temp_exists[slot]) {
            DeleteFileW(wide_temps[slot]);  // shared for deletion: gone when the run's handle closes
        }
    }
    return FALSE;
}

std::uint64_t RandomNumber() {
    unsigned int high = 0;
    unsigned int low = 0;
    if (rand_s(&high) != 0 || rand_s(&low) != 0) {
        return GetTickCount64() << 32 ^ GetCurrentProcessId();
    }
    return std::uint64_t{high} << 32 | low;
}

FileId IdOf(os::FileHandle file, const char* /*path*/) {
    return file == os::kNoFile ? FileId{} : IdOfHandle(reinterpret_cast<HANDLE>(file));
}

void PrepareFiles() {
    // A stream the program was started without reads and writes nothing.
    for (DWORD which : kStandardHandles) {
        const HANDLE handle = GetStdHandle(which);
        if (handle == nullptr || handle == INVALID_HANDLE_VALUE) {
            HANDLE null_device = CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                             nullptr, OPEN_EXISTING, 0, nullptr);
            if (null_device != INVALID_HANDLE_VALUE) {
                SetStdHandle(which, null_device);
            }
        }
    }
    SetConsoleCtrlHandler(winfile::OnConsoleEvent, TRUE);
}

// Nothing, a file or a link may be replaced; a folder stays as it is, and so
// does a read-only file, which Windows would not let be replaced, and the
// D88 file being read.
bool MayReplace(const char* name, const FileId& input, PendingFile& pending, WriteFailure& failure) {
    wchar_t wide_name[kWideNameRoom];
    if (!Widen(name, wide_name)) {
        failure = FromError(ERROR_FILENAME_EXCED_RANGE);
        return false;
    }
    pending.replaces = false;
    pending.in_place = false;
    const DWORD attributes = GetFileAttributesW(wide_name);
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = GetLastError();
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND || Failed(failure);
    }
    if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        return true;
    }
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        failure = {.why = WriteError::NotAFile};
        return false;
    }
    if ((attributes & FILE_ATTRIBUTE_READONLY) != 0) {
        failure = FromError(ERROR_ACCESS_DENIED);
        return false;
    }
    const Looked looked = LookAt(wide_name);
    if (input.known && looked.id.known && looked.id.device == input.device && looked.id.file == input.file) {
        failure = {.why = WriteError::SameAsInput};
        return false;
    }
    pending.replaces = true;
    // Another link would keep the old bytes: the file is written through.
    pending.in_place = looked.links > 1;
    return true;
}

bool CreateAndWrite(PendingFile& pending, const std::uint8_t* bytes, std::size_t length, WriteFailure& failure) {
    if (pending.in_place) {
        wchar_t wide_name[kWideNameRoom];
        if (!Widen(pending.name, wide_name)) {
            failure = FromError(ERROR_FILENAME_EXCED_RANGE);
            return false;
        }
        HANDLE file = CreateFileW(wide_name, GENERIC_WRITE, FILE_SHARE_READ, nullptr, TRUNCATE_EXISTING,
                                  FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
        if (file == INVALID_HANDLE_VALUE) {
            return Failed(failure);
        }
        pending.handle = reinterpret_cast<os::FileHandle>(file);
        return WriteAll(file, bytes, length) || Failed(failure);
    }
    HANDLE file = INVALID_HANDLE_VALUE;
    for (unsigned attempt = 0; attempt < PendingFile::kMaxAttempts && file == INVALID_HANDLE_VALUE; ++attempt) {
        MakeTempName(pending.name, attempt, pending.temp_name);
        const PendingLocked locked;
        if (!Widen(pending.temp_name, wide_temps[pending.slot])) {
            failure = FromError(ERROR_FILENAME_EXCED_RANGE);
            return false;
        }
        // CREATE_NEW: never an existing file. Shared for deletion only, so
        // that the console handler can remove it while it is open; held open
        // until it is renamed, so that no other run, which removes only
        // what it can open unshared, takes it for a dead run's. The
        // folder's inherited permissions decide who may open it; a replaced
        // file's own are not carried over.
        file = CreateFileW(wide_temps[pending.slot], GENERIC_WRITE, FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_HIDDEN, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            pending.handle = reinterpret_cast<os::FileHandle>(file);
            pending.temp_exists = true;
            temp_exists[pending.slot] = true;
        } else if (GetLastError() != ERROR_FILE_EXISTS) {
            return Failed(failure);
        }
    }
    if (file == INVALID_HANDLE_VALUE) {
        return Failed(failure);
    }
    return WriteAll(file, bytes, length) || Failed(failure);
}

// On the disk before it takes the name: a power cut then leaves the old
// file or the new one, never an empty one. A temporary file stays open
// until its rename; a file written in place is closed.
bool Flush(PendingFile& pending, WriteFailure& failure) {
    HANDLE file = reinterpret_cast<HANDLE>(pending.handle);
    if ((!pending.in_place && !ShowFile(file)) || !winfile::Flush(file)) {
        return Failed(failure);
    }
    if (!pending.in_place) {
        return true;
    }
    pending.handle = os::kNoFile;
    return CloseHandle(file) != 0 || Failed(failure);
}

// The C library's rename refuses an existing name; this replaces it, and
// returns only once the rename itself is on the disk.
bool Rename(PendingFile& pending, WriteFailure& failure) {
    if (pending.in_place) {
        renamed[pending.slot] = pending.name;
        return true;
    }
    wchar_t wide_name[kWideNameRoom];
    if (!Widen(pending.name, wide_name)) {
        failure = FromError(ERROR_FILENAME_EXCED_RANGE);
        return false;
    }
    const PendingLocked locked;
    if (!winfile::Move(wide_temps[pending.slot], wide_name)) {
        const DWORD error = GetLastError();
        failure = FromError(error == ERROR_ACCESS_DENIED && HeldOpen(wide_name) ? ERROR_SHARING_VIOLATION : error);
        return false;
    }
    pending.temp_exists = false;
    temp_exists[pending.slot] = false;
    renamed[pending.slot] = pending.name;
    if (pending.handle != os::kNoFile) {
        CloseHandle(reinterpret_cast<HANDLE>(pending.handle));
        pending.handle = os::kNoFile;
    }
    return true;
}

void Abandon(PendingFile& pending) {
    if (pending.handle != os::kNoFile) {
        CloseHandle(reinterpret_cast<HANDLE>(pending.handle));
        pending.handle = os::kNoFile;
    }
    if (pending.temp_exists) {
        const PendingLocked locked;
        DeleteFileW(wide_temps[pending.slot]);
        pending.temp_exists = false;
        temp_exists[pending.slot] = false;
    }
}

// Each rename was written through already; what dead runs left at the
// temporary names of the names renamed is removed. A live run's file is
// open, so it cannot be opened unshared.
bool FlushFolder(std::span<char> /*folder*/, WriteFailure& /*failure*/) {
    WIN32_FIND_DATAW found = {};
    HANDLE search = FindFirstFileW(L".*.d88cut-*", &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            RemoveIfDead(found);
        } while (FindNextFileW(search, &found) != 0);
        FindClose(search);
    }
    for (const char*& name : renamed) {
        name = nullptr;
    }
    return true;
}
