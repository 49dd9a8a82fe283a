/*
 * Forwards file writes, flushes and renames to Win32, turning each BOOL into a bool.
 */
#include "tool/output/windows_calls.h"

namespace winfile {

bool Write(HANDLE file, const void* bytes, DWORD count, DWORD* done) {
    return WriteFile(file, bytes, count, done, nullptr) != 0;
}

bool Flush(HANDLE file) {
    return FlushFileBuffers(file) != 0;
}

// Without MOVEFILE_COPY_ALLOWED, a move to another volume fails rather than copying.
bool Move(const wchar_t* from, const wchar_t* to) {
    return MoveFileExW(from, to, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

}  // namespace winfile
