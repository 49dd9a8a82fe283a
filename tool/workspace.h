// What one run works on: the reader, the boot sector that recognition reads
// to tell the disks apart, and the assembly area that the extraction steps
// put files together in.
#pragma once

#include <cstddef>
#include <cstdint>

#include "d88/d88_reader.h"
#include "tool/events.h"

// The assembly area: what the recipes put together, 10,752 bytes at most,
// with room to spare; every recipe is checked against it when it is built.
inline constexpr std::size_t kBufferSize = std::size_t{11} * 1024;
inline constexpr std::size_t kBootSize = 256;

// Bytes [from, to) of the assembly area hold zeros because they could not be read.
struct ZeroRange {
    std::size_t from;
    std::size_t to;
    Shortfall why;
};

// Every zeroed range ends where some step's write into the area begins or
// ends (the recipes static_assert that there are no more such places than
// this).
inline constexpr std::size_t kMaxZeroRanges = 64;

// The zeroed ranges of the assembly area, in order, apart, none empty;
// adjacent ranges of one reason are one.
struct ZeroRanges {
    ZeroRange ranges[kMaxZeroRanges];
    std::size_t count;
};

// Zero at start, as static storage or `Workspace{}` is: the areas have no
// initialiser of their own, which would have every start-up clear them.
struct Workspace {
    D88Reader reader;
    // Where the boot sector is read to be told apart.
    std::uint8_t boot[kBootSize];
    // Where files are put together and written from.
    std::uint8_t assembly[kBufferSize];
    ZeroRanges zeros;
};
