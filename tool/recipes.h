// The four built-in recipes, one row a step in the order the steps run.
// `at` is the first sector of a run: track index t, then C, H, R, N. Order
// matters: a file put together in the assembly area is written from what
// the copies before it placed there.
#pragma once

#include "d88/d88_reader.h"
#include "tool/steps.h"

// One aligned row a step, kept as written.
// clang-format off

// Original format: the tracks read hold one 8,192-byte sector, R 1, N 6, and
// the sector range is 1 to 1, so every read is a single chunk of one sector.
// Disk A's tracks 2 and 9 carry IDs that do not follow t = 2c + h.

inline constexpr Step kOriginalA[] = {
    {.kind = StepKind::CutToFile,      .file = FileName::DRIVER, .at = {2, 2, 0, 1, 6},   .offset = 0,                   .length = 4096},
    {.kind = StepKind::CutToFile,      .file = FileName::MUS00,  .at = {9, 9, 1, 1, 6},   .offset = 1024,                .length = 1792},
    {.kind = StepKind::CutToFile,      .file = FileName::MUS01,  .at = {9, 9, 1, 1, 6},   .offset = 2816,                .length = 1792},
    {.kind = StepKind::CopyToAssembly,                           .at = {9, 9, 1, 1, 6},   .offset = 0,     .from = 4608, .length = 1280},
    {.kind = StepKind::CopyToAssembly,                           .at = {10, 5, 0, 1, 6},  .offset = 1280,  .from = 0,    .length = 8192},
    {.kind = StepKind::WriteAssembly,  .file = FileName::MUS02,                           .offset = 0,                   .length = 1536},
    {.kind = StepKind::CutToFile,      .file = FileName::MUS03,  .at = {10, 5, 0, 1, 6},  .offset = 256,                 .length = 2048},
    {.kind = StepKind::CutToFile,      .file = FileName::MUS04,  .at = {10, 5, 0, 1, 6},  .offset = 3584,                .length = 2048},
};

inline constexpr Step kOriginalB[] = {
    {.kind = StepKind::CutToFile,      .file = FileName::MUS05,  .at = {8, 4, 0, 1, 6},   .offset = 1280,                .length = 256},
    {.kind = StepKind::CutToFile,      .file = FileName::MUS06,  .at = {8, 4, 0, 1, 6},   .offset = 1536,                .length = 3584},
    {.kind = StepKind::CopyToAssembly,                           .at = {8, 4, 0, 1, 6},   .offset = 0,     .from = 5120, .length = 768},
    {.kind = StepKind::CopyToAssembly,                           .at = {9, 4, 1, 1, 6},   .offset = 768,   .from = 0,    .length = 8192},
    {.kind = StepKind::WriteAssembly,  .file = FileName::MUS07,                           .offset = 0,                   .length = 2048},
};

// Backup format: the tracks read hold sectors R 1 to 5 of 1,024 bytes (N 3)
// and R 6 of 512 bytes (N 2); the sector range is 1 to 5, so a run of N 3
// goes from R 5 on to R 1 of the next track, and R 6 is read on its own.

inline constexpr Step kBackupA[] = {
    {.kind = StepKind::CutToFile,      .file = FileName::DRIVER, .at = {2, 1, 0, 1, 3},   .offset = 0,                   .length = 4096},
    {.kind = StepKind::CopyToAssembly,                           .at = {9, 4, 1, 2, 3},   .offset = 0,     .from = 0,    .length = 4096},
    {.kind = StepKind::CopyToAssembly,                           .at = {9, 4, 1, 6, 2},   .offset = 4096,  .from = 0,    .length = 512},
    {.kind = StepKind::CopyToAssembly,                           .at = {78, 39, 0, 3, 3}, .offset = 4608,  .from = 256,  .length = 256},
    {.kind = StepKind::CopyToAssembly,                           .at = {10, 5, 0, 1, 3},  .offset = 4864,  .from = 0,    .length = 256},
    {.kind = StepKind::CopyToAssembly,                           .at = {9, 4, 1, 5, 3},   .offset = 5120,  .from = 256,  .length = 256},
    {.kind = StepKind::CopyToAssembly,                           .at = {10, 5, 0, 1, 3},  .offset = 5376,  .from = 256,  .length = 4864},
    {.kind = StepKind::CopyToAssembly,                           .at = {10, 5, 0, 6, 2},  .offset = 10240, .from = 0,    .length = 512},
    {.kind = StepKind::WriteAssembly,  .file = FileName::MUS00,                           .offset = 0,                   .length = 1792},
    {.kind = StepKind::WriteAssembly,  .file = FileName::MUS01,                           .offset = 1792,                .length = 1792},
    {.kind = StepKind::WriteAssembly,  .file = FileName::MUS02,                           .offset = 3584,                .length = 1536},
    {.kind = StepKind::WriteAssembly,  .file = FileName::MUS03,                           .offset = 5376,                .length = 2048},
    {.kind = StepKind::WriteAssembly,  .file = FileName::MUS04,                           .offset = 8704,                .length = 2048},
};

inline constexpr Step kBackupB[] = {
    {.kind = StepKind::CutToFile,      .file = FileName::MUS05,  .at = {8, 4, 0, 2, 3},   .offset = 256,                 .length = 256},
    {.kind = StepKind::CutToFile,      .file = FileName::MUS06,  .at = {8, 4, 0, 2, 3},   .offset = 512,                 .length = 3584},
    {.kind = StepKind::CopyToAssembly,                           .at = {8, 4, 0, 6, 2},   .offset = 0,     .from = 0,    .length = 512},
    {.kind = StepKind::CopyToAssembly,                           .at = {78, 39, 0, 3, 3}, .offset = 512,   .from = 0,    .length = 256},
    {.kind = StepKind::CopyToAssembly,                           .at = {9, 4, 1, 1, 3},   .offset = 768,   .from = 0,    .length = 1280},
    {.kind = StepKind::WriteAssembly,  .file = FileName::MUS07,                           .offset = 0,                   .length = 2048},
};
// clang-format on

static_assert(FitsAssembly(kOriginalA) && FitsAssembly(kOriginalB) && FitsAssembly(kBackupA) && FitsAssembly(kBackupB),
              "every recipe must stay inside the assembly area");

// What last placed byte `at` of the assembly area before step `before`,
// counting each cut as one that read its run there from byte 0 to the end
// of its slice: a cut, a copy, or nothing.
enum class Placer { Nothing, Cut, Copy };

constexpr Placer LastPlacerOf(Recipe recipe, std::size_t before, std::size_t at) {
    Placer last = Placer::Nothing;
    for (std::size_t i = 0; i < before; ++i) {
        const Step& step = recipe[i];
        if (step.kind == StepKind::CutToFile && at < ReadLength(step)) {
            last = Placer::Cut;
        } else if (step.kind == StepKind::CopyToAssembly && at >= step.offset && at < step.offset + step.length) {
            last = Placer::Copy;
        }
    }
    return last;
}

// Whether every byte that step `write` writes was placed by a copy of the
// recipe, none by a cut. The placer can change only where an earlier
// step's bytes begin or end, so those points are all that are looked at.
constexpr bool PlacedByCopies(Recipe recipe, std::size_t write) {
    const Step& slice = recipe[write];
    const std::size_t end = slice.offset + slice.length;
    if (LastPlacerOf(recipe, write, slice.offset) != Placer::Copy) {
        return false;
    }
    for (std::size_t i = 0; i < write; ++i) {
        const Step& step = recipe[i];
        const std::size_t bounds[] = {step.kind == StepKind::CutToFile ? 0 : step.offset,
                                      step.kind == StepKind::CutToFile ? ReadLength(step) : step.offset + step.length};
        for (const std::size_t at : bounds) {
            if (at > slice.offset && at < end && LastPlacerOf(recipe, write, at) != Placer::Copy) {
                return false;
            }
        }
    }
    return true;
}

// Whether no file the recipe puts together in the assembly area holds
// bytes a cut could have left there: a cut then reads only its slice,
// straight into its name's room, and every file stays as it would be had
// the cut read its run into the area from byte 0.
constexpr bool CutsLeaveNothingUsed(Recipe recipe) {
    for (std::size_t i = 0; i < recipe.size(); ++i) {
        if (recipe[i].kind == StepKind::WriteAssembly && !PlacedByCopies(recipe, i)) {
            return false;
        }
    }
    return true;
}

// Whether each copy lands past every byte the copies before it placed: the
// record of pieces then only grows at its end, and no byte is placed twice.
constexpr bool CopiesLandInOrder(Recipe recipe) {
    std::size_t placed_to = 0;
    for (const Step& step : recipe) {
        if (step.kind == StepKind::CopyToAssembly) {
            if (step.offset < placed_to) {
                return false;
            }
            placed_to = step.offset + step.length;
        }
    }
    return true;
}

// How many pieces a recipe's copies leave in the assembly area: one per chunk.
constexpr std::size_t PieceBound(Recipe recipe) {
    std::size_t bound = 0;
    for (const Step& step : recipe) {
        bound += step.kind == StepKind::CopyToAssembly ? ChunksOf(step) : 0U;
    }
    return bound;
}

// Whether every run of a recipe is one the reader can account for chunk by chunk.
constexpr bool ChunksTold(Recipe recipe) {
    for (const Step& step : recipe) {
        if (step.kind != StepKind::WriteAssembly && ChunksOf(step) > D88Reader::kMaxRunChunks) {
            return false;
        }
    }
    return true;
}

static_assert(CutsLeaveNothingUsed(kOriginalA) && CutsLeaveNothingUsed(kOriginalB) && CutsLeaveNothingUsed(kBackupA) &&
                  CutsLeaveNothingUsed(kBackupB),
              "a file put together in the assembly area must be made of copies alone");
static_assert(CopiesLandInOrder(kOriginalA) && CopiesLandInOrder(kOriginalB) && CopiesLandInOrder(kBackupA) &&
                  CopiesLandInOrder(kBackupB),
              "each copy must land past the ones before it");
static_assert(PieceBound(kOriginalA) <= kMaxPieces && PieceBound(kOriginalB) <= kMaxPieces &&
                  PieceBound(kBackupA) <= kMaxPieces && PieceBound(kBackupB) <= kMaxPieces,
              "the record of pieces must hold every piece a recipe leaves");
static_assert(D88Reader::kMaxRunChunks <= kMaxPieces, "the record of a cut's pieces must hold one per chunk");
static_assert(ChunksTold(kOriginalA) && ChunksTold(kOriginalB) && ChunksTold(kBackupA) && ChunksTold(kBackupB),
              "every run must be told chunk by chunk");

// Every recipe, for what is sized from all of them.
inline constexpr Recipe kAllRecipes[] = {kOriginalA, kOriginalB, kBackupA, kBackupB};

// Each name has two rooms for its file: the copy that stands, and a spare
// that the next copy is read or put into. A copy that stands then stands
// where it already lies, and one that does not leaves the standing copy as
// it was.
inline constexpr std::size_t kRoomsPerName = 2;

// Where each name's rooms lie in the run's room for kept files, each with
// room for the name's longest file: every name's first room back to back,
// then every name's second, which only a name cut again comes to use.
struct KeptLayout {
    std::size_t at[kFileNameCount] = {};  // the name's first room
    std::size_t room[kFileNameCount] = {};
    std::size_t second = 0;  // how far on from its first room a name's second lies
    std::size_t total = 0;
};

constexpr KeptLayout LayOutKeptFiles() {
    KeptLayout layout;
    for (std::size_t i = 0; i < kFileNameCount; ++i) {
        layout.at[i] = layout.second;
        layout.room[i] = LongestFileOf(kAllRecipes, static_cast<FileName>(i));
        layout.second += layout.room[i];
    }
    layout.total = kRoomsPerName * layout.second;
    return layout;
}

inline constexpr KeptLayout kKeptLayout = LayOutKeptFiles();
