// A sector as a run read answers for it: where it is, how its chunk ended,
// and what its record says of it.
#pragma once

#include <cstdint>

// A sector: track index and the C, H, R, N of its ID.
struct SectorAddress {
    int t = 0;
    int c = 0;
    int h = 0;
    int r = 0;
    int n = 0;
};

// How one chunk of a run ended. Absent is 0, so that a chunk made before it
// is read is all zeros.
enum class ChunkEnd {
    Absent,      // no sector of that ID on its track, or the track is not usable
    Whole,       // every byte of it arrived
    Short,       // only its first bytes: the sector holds fewer, or the file ends inside them
    FileFailed,  // the file could not be read; the run stopped there
};

// What a sector's record says of it. Told, never acted on: the bytes cut
// and the exit status are the same whatever it says.
struct SectorMarks {
    std::uint8_t status = 0;    // as the controller returned it when the disk was dumped
    bool status_usual = false;  // set by the tool: every whole disk of the image's format carries it here
    bool deleted = false;       // the deleted-data mark
    std::uint16_t data_size = 0;
    bool size_differs = false;   // the data size is not the one the size code stands for
    int copies = 0;              // records of this ID on the track; 0 for an absent sector
    bool copies_differ = false;  // and their data are not all the same
};
