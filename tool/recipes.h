// The four built-in recipes, one row a step in the order the steps run.
// `at` is the first sector of a run: track index t, then C, H, R, N. Order
// matters: a cut reads into the assembly area from its first byte, over
// whatever earlier copies placed there.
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

// How many pieces a recipe can leave in the assembly area: one per chunk it
// reads, and one more per write, which can split a piece in two.
constexpr std::size_t PieceBound(Recipe recipe) {
    std::size_t bound = 0;
    for (const Step& step : recipe) {
        bound += step.kind == StepKind::WriteAssembly ? 0U : ChunksOf(step) + 1;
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

static_assert(PieceBound(kOriginalA) <= kMaxPieces && PieceBound(kOriginalB) <= kMaxPieces &&
                  PieceBound(kBackupA) <= kMaxPieces && PieceBound(kBackupB) <= kMaxPieces,
              "the record of pieces must hold every piece a recipe leaves");
static_assert(ChunksTold(kOriginalA) && ChunksTold(kOriginalB) && ChunksTold(kBackupA) && ChunksTold(kBackupB),
              "every run must be told chunk by chunk");

// Every recipe, for what is sized from all of them.
inline constexpr Recipe kAllRecipes[] = {kOriginalA, kOriginalB, kBackupA, kBackupB};

// Where each name's kept file lies in the run's room for them, with room
// for its longest file: every name once, back to back.
struct KeptLayout {
    std::size_t at[kFileNameCount] = {};
    std::size_t room[kFileNameCount] = {};
    std::size_t total = 0;
};

constexpr KeptLayout LayOutKeptFiles() {
    KeptLayout layout;
    for (std::size_t i = 0; i < kFileNameCount; ++i) {
        layout.at[i] = layout.total;
        layout.room[i] = LongestFileOf(kAllRecipes, static_cast<FileName>(i));
        layout.total += layout.room[i];
    }
    return layout;
}

inline constexpr KeptLayout kKeptLayout = LayOutKeptFiles();
