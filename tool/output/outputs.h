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
#include "tool/recipes.h"

namespace output {

constexpr bool SameName(const char* a, const char* b) {
    while (*a != '\0' && *a == *b) {
        ++a;
        ++b;
    }
    return *a == *b;
}

// Every name the recipes write, each once, in the order first written.
struct Names {
    static constexpr std::size_t kRoom = 64;  // more than all the recipes' steps
    const char* names[kRoom] = {};
    std::size_t count = 0;
};

constexpr Names RecipeNames() {
    Names found;
    for (Recipe recipe : kAllRecipes) {
        for (const Step& step : recipe) {
            bool seen = step.file == nullptr;
            for (std::size_t i = 0; i < found.count && !seen; ++i) {
                seen = SameName(found.names[i], step.file);
            }
            if (!seen) {
                found.names[found.count++] = step.file;
            }
        }
    }
    return found;
}

// The longest file any recipe writes under `name`.
constexpr std::size_t LongestFileOf(const char* name) {
    std::size_t longest = 0;
    for (Recipe recipe : kAllRecipes) {
        for (const Step& step : recipe) {
            if (step.file != nullptr && SameName(step.file, name) && step.length > longest) {
                longest = step.length;
            }
        }
    }
    return longest;
}

// Room for every name's longest file at once: each name is kept once.
constexpr std::size_t KeptBytes() {
    const Names names = RecipeNames();
    std::size_t total = 0;
    for (std::size_t i = 0; i < names.count; ++i) {
        total += LongestFileOf(names.names[i]);
    }
    return total;
}

inline constexpr std::size_t kMaxNames = RecipeNames().count;
inline constexpr std::size_t kKeptBytes = KeptBytes();

}  // namespace output

// Once, at start, before anything else opens a file: a closed standard
// stream is given the null device, so that no output file takes its place;
// the signals (on Windows, the console events) that end a run first remove
// the temporary files of a commit in progress.
void PrepareOutputs();

// Once, when the input is open: the file the outputs must never be.
void NoteInput(os::FileHandle input);

// When a step is about to cut `name`: false, with the reason, when the name
// cannot take a file (something other than a file or a link stands there,
// or it is the input). A name that passed once in a run is not looked at
// again until the commit.
bool MayWrite(const char* name, WriteFailure& failure);

// Which copy of a name stands after a cut.
struct KeptCopy {
    int image;     // the image it was cut from
    Standing why;  // why that one
};

// Keeps `bytes`, cut from image `image`, as the file `name` is to hold: the
// last copy of a name wins, except that one with zeros in it does not
// replace a whole one. `name` must have passed MayWrite in this run, and
// must live as long as the run (the recipes' names do).
KeptCopy KeepFile(const char* name, std::span<const std::uint8_t> bytes, int image, bool zeros);

// At the end of the run, however it ends: puts every name kept in place, in
// the order each was first cut, and tells `events` of each one, in the
// order that happens. Then forgets them all, for a next run. False when a
// name could not be written or the folder could not be flushed.
bool CommitOutputs(RunEvents& events);
