// What one run works on: the reader, the boot sector that recognition reads
// to tell the disks apart, the assembly area that the extraction steps put
// files together in, and the files kept until the run ends, which a cut
// reads straight into. All of the run's state is here, sized from the
// recipes.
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
    // Where the assembly area's bytes came from.
    Pieces pieces;
    // Where the bytes of the file the last cut read came from, as bytes of that file.
    Pieces cut_pieces;
    // Each name's file as it stands, a slot per name, its bytes in one of
    // the name's two rooms in `kept_bytes` (kKeptLayout).
    KeptFiles kept;
    std::uint8_t kept_bytes[kKeptLayout.total];
};
