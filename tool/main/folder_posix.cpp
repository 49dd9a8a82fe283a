#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <string_view>

#include "tool/window/folder.h"

namespace {

// Room for the folder's part of any path given.
constexpr std::size_t kFolderRoom = 4096;

// Where the program started, which every relative path is taken from.
int start = -1;

}  // namespace

bool EnterFolderOf(const char* path, std::span<char> name) {
    const std::string_view whole(path);
    const std::size_t slash = whole.rfind('/');
    const std::string_view file = slash == std::string_view::npos ? whole : whole.substr(slash + 1);
    if (file.empty() || file.size() >= name.size()) {
        return false;
    }
    if (start < 0) {
        start = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    }
    if (start < 0 || fchdir(start) != 0) {
        return false;
    }
    if (slash != std::string_view::npos) {
        // "/disk.d88" lives in the root.
        const std::size_t folder_size = slash == 0 ? 1 : slash;
        char folder[kFolderRoom];
        if (folder_size >= sizeof folder) {
            return false;
        }
        std::memcpy(folder, path, folder_size);
        folder[folder_size] = '\0';
        if (chdir(folder) != 0) {
            return false;
        }
    }
    std::memcpy(name.data(), file.data(), file.size());
    name[file.size()] = '\0';
    return true;
}
