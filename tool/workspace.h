// What one run works on: the reader, the boot sector that recognition reads
// to tell the disks apart, the assembly area that the extraction steps put
// files together in, and the files kept until the run ends. All of the
// run's state is here, sized from the recipes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "d88/d88_reader.h"
#include "tool/areas.h"
#include "tool/output/outputs.h"
#include "tool/recipes.h"

static_assert(kFileNameCount <= output::kMaxNames, "the output seam must have room for every name");

// Zero at start, as static storage or `Workspace{}` is: the areas have no
// initialiser of their own, which would have every start-up clear them.
struct Workspace {
    D88Reader reader;
    // Where the boot sector is read to be told apart.
    std::uint8_t boot[kBootSize];
    // Where files are put together and written from.
    std::uint8_t assembly[kAssemblySize];
    Pieces pieces;
    // Each name's file as it stands, a slot per name, its bytes in its own
    // part of `kept_bytes` (kKeptLayout).
    KeptFiles kept;
    std::uint8_t kept_bytes[kKeptLayout.total];
};
