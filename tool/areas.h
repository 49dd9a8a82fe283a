// The sizes of the run's areas, and the record of where the bytes of the
// assembly area and of a cut came from: what the steps and the recipes are
// built against.
#pragma once

#include <cstddef>

#include "d88/sector.h"

// The assembly area: what the recipes put together, 10,752 bytes at most,
// with room to spare; every recipe is checked against it when it is built.
inline constexpr std::size_t kAssemblySize = std::size_t{11} * 1024;
inline constexpr std::size_t kBootSize = 256;

// Where bytes [from, to) of a file's bytes came from (of the assembly
// area, or of the slice a cut read): the first ones, up to `held_to`, are
// the bytes of sector `at` from byte `sector_from` of its data on; the rest
// are zeros, its chunk having ended as `end`.
struct Piece {
    std::size_t from;
    std::size_t to;
    std::size_t held_to;
    std::size_t sector_from;
    SectorAddress at;
    ChunkEnd end;
    SectorMarks marks;
};

// Each chunk a recipe's copies read is one piece (the recipes static_assert
// that there are no more, and that each copy lands past the ones before it).
inline constexpr std::size_t kMaxPieces = 64;

// The pieces placed, in order, apart, none empty. A piece whose bytes all
// arrived matters only to an edge that wants the evidence: without one,
// only the pieces with zeros are kept, which is all that the file's zero
// ranges and own bytes are told from.
struct Pieces {
    std::size_t count = 0;
    bool whole_too = false;  // the pieces whose bytes all arrived are kept as well
    // Only the first `count` are made, each as it is placed, as a run's
    // chunks are: making all of them would clear the room at every start.
    union {
        Piece pieces[kMaxPieces];
    };

    // cppcheck-suppress uninitMemberVar ; see `pieces`
    Pieces() {}
};
