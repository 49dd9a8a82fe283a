// Moving into the folder a given file lives in, so that a file dropped on the
// program is cut next to itself. One implementation per platform.
#pragma once

#include <span>

// Makes the folder that holds the file at `path` (UTF-8; a relative one is
// taken from the folder the program started in) the current one and
// writes into `name` the file's own name (UTF-8), by which it is then found
// there. False when the path names no folder that can be entered or the
// name does not fit; nothing must then be written, wherever the program is.
bool EnterFolderOf(const char* path, std::span<char> name);

// Whether `name` (UTF-8, in the current folder) is a folder: dropped, it is
// told as one rather than as a file that cannot be opened.
bool IsFolder(const char* name);
