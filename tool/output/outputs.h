// The run's output files: each name's latest bytes are kept in memory while
// the run goes on, and every name is put in place once, when it ends. A run
// stopped before then has touched nothing; during the commit each name holds
// its old file or its complete new one. The flushes then depend on the names
// kept, not on how often each was cut.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/file_handle.h"
#include "tool/events.h"

namespace output {

// The names one run can keep, at most: more than the recipes write (the
// core checks its names against it).
inline constexpr std::size_t kMaxNames = 16;

}  // namespace output

// One name's file as the run keeps it until the commit. Its bytes lie in
// room the core keeps for the name, sized from its recipes.
struct KeptFile {
    const char* name;
    bool looked;  // the name passed MayWrite in this run
    bool kept;    // bytes are here
    bool zeros;   // they hold zeros where nothing arrived
    int image;    // cut from this image
    const std::uint8_t* bytes;
    std::size_t size;
};

// The run's kept files, a slot per name, and the slots in the order each
// name was first looked at, which is the order they are put in place.
// Zero at start, as the run's workspace is.
struct KeptFiles {
    KeptFile files[output::kMaxNames];
    std::size_t order[output::kMaxNames];
    std::size_t count;
};

// Once, at start, before anything else opens a file: a closed standard
// stream is given the null device, so that no output file takes its place;
// the signals (on Windows, the console events) that end a run first remove
// the temporary files of a commit in progress.
void PrepareOutputs();

// Once, when the input is open from `path`: the file the outputs must
// never be.
void NoteInput(os::FileHandle input, const char* path);

// When a step is about to cut `name`, kept in `slot` (below kMaxNames):
// false, with the reason, when the name cannot take a file (something other
// than a file or a link stands there, or it is the input). A name that
// passed once in a run is not looked at again until the commit.
bool MayWrite(KeptFiles& kept, std::size_t slot, const char* name, WriteFailure& failure);

// Which copy of a name stands after a cut.
struct KeptCopy {
    int image;     // the image it was cut from
    Standing why;  // why that one
};

// Keeps `bytes`, cut from image `image`, as the file of `slot` is to hold:
// the last copy of a name wins, except that one with zeros in it does not
// replace a whole one. The bytes stay where they lie, uncopied: the caller
// leaves a copy that stands as it is until the commit, or until a later
// copy of the name stands in its place. The slot's name must have passed
// MayWrite in this run, and must live as long as the run (the recipes'
// names do).
KeptCopy KeepFile(KeptFiles& kept, std::size_t slot, std::span<const std::uint8_t> bytes, int image, bool zeros);

// At the end of the run, however it ends: puts every name kept in place, in
// the order each was first cut, and tells `events` of each one, in the
// order that happens. Then forgets them all, for a next run. False when a
// name could not be written or the folder could not be flushed.
bool CommitOutputs(KeptFiles& kept, RunEvents& events);
