#include <limits>

#include "d88/input_file.h"
#include "platform/page_imports.h"

// The page hands the tool one file, held in the page; whatever path the
// command line names, that is the file read.
namespace d88io {

namespace {

constexpr FileHandle kPageFile = 0;

}  // namespace

FileHandle OpenForReading(const char* /*path*/) {
    return kPageFile;
}

std::int64_t FileSize(FileHandle /*file*/) {
    return static_cast<std::int64_t>(d88cut_input_size());
}

std::int64_t ReadAt(FileHandle /*file*/, std::uint64_t offset, std::uint8_t* dest, std::size_t count) {
    // A double holds every offset up to 2^53 exactly, far past any file a page holds.
    constexpr auto kExactUpTo = std::uint64_t{1} << std::numeric_limits<double>::digits;
    if (offset >= kExactUpTo) {
        return 0;
    }
    return static_cast<std::int64_t>(d88cut_input_read(static_cast<double>(offset), dest, count));
}

void CloseFile(FileHandle /*file*/) {}

}  // namespace d88io
