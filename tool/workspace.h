// What one run works on: the reader and the two byte areas that recognition
// and the extraction steps read sectors into.
#pragma once

#include <cstddef>
#include <cstdint>

#include "d88/d88_reader.h"

inline constexpr std::size_t kBufferSize = std::size_t{480} * 1024;

struct Workspace {
    D88Reader reader;
    // Where runs are read before a slice of them is copied on.
    std::uint8_t scratch[kBufferSize] = {};
    // Where files are put together and written from.
    std::uint8_t assembly[kBufferSize] = {};
};
