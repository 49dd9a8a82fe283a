// Recipes: how the files of one recognised disk are gathered from its
// sectors, as an ordered list of steps.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

#include "tool/areas.h"
#include "tool/events.h"

struct Workspace;

enum class StepKind {
    CutToFile,       // read a slice of a run, straight into the file it is
    CopyToAssembly,  // read a run, place a slice of it in the assembly area
    WriteAssembly,   // write a slice of the assembly area
};

// The files the recipes write, named by index: the run keeps each name's
// file in a slot of its own, found without comparing text.
enum class FileName : std::uint8_t { DRIVER, MUS00, MUS01, MUS02, MUS03, MUS04, MUS05, MUS06, MUS07, None };
inline constexpr std::size_t kFileNameCount = static_cast<std::size_t>(FileName::None);
// The names' letters themselves, not pointers to them, which the loader
// would have to relocate at every start.
inline constexpr std::size_t kLongestFileName = 6;
inline constexpr char kFileNames[kFileNameCount][kLongestFileName + 1] = {"DRIVER", "MUS00", "MUS01", "MUS02", "MUS03",
                                                                          "MUS04",  "MUS05", "MUS06", "MUS07"};

constexpr std::size_t IndexOf(FileName name) {
    return static_cast<std::size_t>(name);
}

constexpr const char* TextOf(FileName name) {
    return name == FileName::None ? "" : kFileNames[IndexOf(name)];
}

struct Step {
    StepKind kind = StepKind::WriteAssembly;
    FileName file = FileName::None;
    SectorAddress at = {};
    std::size_t offset = 0;  // slice start; for a copy, where it lands
    std::size_t from = 0;    // for a copy, where the slice starts in the run
    std::size_t length = 0;
};

using Recipe = std::span<const Step>;

// The bytes a step asks of its run: everything up to the end of its slice.
constexpr std::size_t ReadLength(const Step& step) {
    switch (step.kind) {
    case StepKind::CutToFile:
        return step.offset + step.length;
    case StepKind::CopyToAssembly:
        return step.from + step.length;
    case StepKind::WriteAssembly:
        break;
    }
    return 0;
}

// Where the last byte of the assembly area that a write of the recipe reads
// ends: past it, nothing a copy places is ever read.
constexpr std::size_t WrittenEnd(Recipe recipe) {
    std::size_t end = 0;
    for (const Step& step : recipe) {
        if (step.kind == StepKind::WriteAssembly && step.offset + step.length > end) {
            end = step.offset + step.length;
        }
    }
    return end;
}

// How many bytes of a copy's slice are worth placing, where the recipe's
// writes read no further than `written_end`: the rest are found, and their
// sectors told, all the same.
constexpr std::size_t PlacedOfCopy(const Step& step, std::size_t written_end) {
    return written_end <= step.offset ? 0 : std::min(written_end - step.offset, step.length);
}

// Whether every read, slice and copy of a recipe stays inside the assembly area.
constexpr bool FitsAssembly(Recipe recipe) {
    for (const Step& step : recipe) {
        if (ReadLength(step) > kAssemblySize || step.offset + step.length > kAssemblySize) {
            return false;
        }
    }
    return true;
}

// How many chunks a step's run reads: a run of more than the reader tells
// of could not be accounted for.
constexpr std::size_t ChunksOf(const Step& step) {
    const std::size_t chunk = std::size_t{128} << step.at.n;
    return (ReadLength(step) + chunk - 1) / chunk;
}

// A recipe as it runs on one image.
struct RecipeRun {
    Recipe recipe;
    int image = 0;                  // the image's index, for which copy of a name stands
    std::uint8_t usual_status = 0;  // the status every whole disk of its format gives its sectors
};

// The longest file any recipe of `recipes` writes under `name`.
constexpr std::size_t LongestFileOf(std::span<const Recipe> recipes, FileName name) {
    std::size_t longest = 0;
    for (Recipe recipe : recipes) {
        for (const Step& step : recipe) {
            if (step.file == name && step.length > longest) {
                longest = step.length;
            }
        }
    }
    return longest;
}

// Runs every step in order, each to its end; true when none reported a
// failure. Stops at once when the reader's file fails; that step writes nothing.
bool RunRecipe(Workspace& workspace, RunEvents& events, const RecipeRun& run);
