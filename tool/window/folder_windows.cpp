#include <windows.h>

#include "platform/wide_path.h"
#include "tool/window/folder.h"

namespace {

// The full path, and so the folder, of what a relative path names; a
// dropped name as UTF-16, when its kind is asked.
os::WidePath full;
// Where the program started, which every relative path is taken from.
os::WidePath start;
bool start_known = false;

}  // namespace

bool EnterFolderOf(const char* path, std::span<char> name) {
    os::WidePath wide;
    if (!os::ToWidePath(path, wide)) {
        return false;
    }
    if (!start_known) {
        const DWORD size = GetCurrentDirectoryW(os::WidePath::kCapacity, start.text);
        start_known = size > 0 && size < os::WidePath::kCapacity;
    }
    if (!start_known || SetCurrentDirectoryW(start.text) == 0) {
        return false;
    }
    wchar_t* file = nullptr;
    const DWORD size = GetFullPathNameW(wide.text, os::WidePath::kCapacity, full.text, &file);
    if (size == 0 || size >= os::WidePath::kCapacity || file == nullptr || file == full.text) {
        return false;
    }
    const int made =
        WideCharToMultiByte(CP_UTF8, 0, file, -1, name.data(), static_cast<int>(name.size()), nullptr, nullptr);
    if (made <= 0) {
        return false;
    }
    // "C:\disk.d88" lives in the root, "C:\", whose backslash stays.
    const bool in_root = file - full.text == 3 && full.text[1] == L':';
    *(in_root ? file : file - 1) = L'\0';
    return SetCurrentDirectoryW(full.text) != 0;
}

bool IsFolder(const char* name) {
    if (!os::ToWidePath(name, full)) {
        return false;
    }
    const DWORD attributes = GetFileAttributesW(full.text);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}
