// The one place the reader meets the operating system: a file opened by
// its path for reads at any position. One implementation per platform.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/file_handle.h"

namespace d88io {

using os::FileHandle;
using os::kNoFile;

// Opens `path` (UTF-8) for reading. kNoFile when it cannot be opened, or
// when it is not a file that can be read at any position: a pipe, a FIFO
// or a terminal would give up its bytes only once, in order.
FileHandle OpenForReading(const char* path);

// The file's size in bytes, or -1 when it cannot be told.
std::int64_t FileSize(FileHandle file);

// Reads up to `count` bytes from `offset` on into `dest`; returns how many
// arrived, fewer only at the end of the file, or -1 after a read error.
std::int64_t ReadAt(FileHandle file, std::uint64_t offset, std::uint8_t* dest, std::size_t count);

void CloseFile(FileHandle file);

}  // namespace d88io
