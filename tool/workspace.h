// What one run works on: the reader and the two byte areas that recognition
// and the extraction steps read sectors into.
#pragma once

#include <cstddef>
#include <cstdint>

#include "d88/d88_reader.h"

inline constexpr std::size_t kBufferSize = std::size_t{480} * 1024;

// Zero at start, as static storage or `Workspace{}` is: the areas have no
// initialiser of their own, which would have every start-up clear them.
struct Workspace {
    D88Reader reader;
    // Where the boot sector is read to be told apart.
    std::uint8_t scratch[kBufferSize];
    // Where files are put together and written from.
    std::uint8_t assembly[kBufferSize];
};
