// The sizes of the run's areas, and the record of where the assembly
// area's bytes came from: what the steps and the recipes are built against.
#pragma once

#include <cstddef>

#include "d88/sector.h"

// The assembly area: what the recipes put together, 10,752 bytes at most,
// with room to spare; every recipe is checked against it when it is built.
inline constexpr std::size_t kAssemblySize = std::size_t{11} * 1024;
inline constexpr std::size_t kBootSize = 256;

// Where bytes [from, to) of the assembly area came from: the first ones,
// up to `held_to`, are the bytes of sector `at` from byte `sector_from` of
// its data on; the rest are zeros, its chunk having ended as `end`.
struct Piece {
    std::size_t from;
    std::size_t to;
    std::size_t held_to;
    std::size_t sector_from;
    SectorAddress at;
    ChunkEnd end;
    SectorMarks marks;
};

// Each chunk a recipe reads is one piece, and each write can split one
// piece in two (the recipes static_assert that there are no more).
inline constexpr std::size_t kMaxPieces = 64;

// The pieces the current recipe placed, in order, apart, none empty.
struct Pieces {
    Piece pieces[kMaxPieces];
    std::size_t count;
};
