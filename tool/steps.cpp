#include "tool/steps.h"

#include <algorithm>
#include <cstdint>

#include "tool/output/outputs.h"
#include "tool/workspace.h"

namespace {

using RunRead = D88Reader::RunRead;

void Append(Pieces& map, const Piece& piece) {
    if (piece.from < piece.to && map.count < kMaxPieces) {  // always room: see kMaxPieces
        map.pieces[map.count++] = piece;
    }
}

// The part of `piece` that lies in [from, to), none where it does not.
Piece Clip(const Piece& piece, std::size_t from, std::size_t to) {
    Piece part = piece;
    part.from = std::max(piece.from, from);
    part.to = std::min(piece.to, to);
    part.held_to = std::clamp(piece.held_to, part.from, std::max(part.from, part.to));
    part.sector_from = piece.sector_from + (part.from - std::min(part.from, piece.from));
    return part;
}

// Bytes [from, to) of the assembly area have just been written by `run`,
// whose byte `skip` landed at `from`: each of its chunks is a piece there
// now, in place of what was.
void Overwritten(Pieces& map, std::size_t from, std::size_t to, const RunRead& run, std::size_t skip) {
    const Pieces before = map;
    map.count = 0;
    for (std::size_t i = 0; i < before.count; ++i) {
        Append(map, Clip(before.pieces[i], 0, from));
    }
    std::size_t done = 0;  // where in the run each chunk begins
    for (std::size_t i = 0; i < run.count; ++i) {
        const D88Reader::ChunkRead& chunk = run.chunks[i];
        const auto at = [&](std::size_t in_run) { return from + std::max(in_run, skip) - skip; };
        const Piece whole = {.from = at(done),
                             .to = at(done + chunk.size),
                             .held_to = at(done + chunk.held),
                             .sector_from = std::max(done, skip) - done,
                             .at = chunk.at,
                             .end = chunk.end,
                             .marks = chunk.marks};
        Append(map, Clip(whole, from, to));
        done += chunk.size;
    }
    for (std::size_t i = 0; i < before.count; ++i) {
        Append(map, Clip(before.pieces[i], to, before.pieces[i].to));
    }
}

Shortfall WhyShort(ChunkEnd end) {
    return end == ChunkEnd::Short ? Shortfall::SectorShort : Shortfall::SectorMissing;
}

// Why the run did not arrive whole: its first chunk that did not.
Shortfall WhyShort(const RunRead& run) {
    const auto* bad = std::find_if(run.chunks, run.chunks + run.count,
                                   [](const D88Reader::ChunkRead& c) { return c.end != ChunkEnd::Whole; });
    return bad != run.chunks + run.count ? WhyShort(bad->end) : Shortfall::SectorMissing;
}

// Reads the step's run from byte `skip` on into `dest`: each chunk takes
// what its own sector holds, zeros for the rest, so no slice ever carries
// bytes left by an earlier step or image. A run that is not whole is
// reported here, once.
RunRead ReadRun(Workspace& workspace, RunEvents& events, const Step& step, std::uint8_t* dest, std::size_t skip) {
    const SectorAddress& at = step.at;
    const RunRead run = workspace.reader.ReadSectors(at.t, at.c, at.h, at.r, at.n, dest, ReadLength(step), skip);
    if (!run.FileFailed() && !run.Whole()) {
        events.On(ev::RunFellShort{.why = WhyShort(run)});
    }
    return run;
}

// The file `name` is bytes [offset, offset + length) of the assembly area.
struct Slice {
    FileName file;
    const char* name;
    std::size_t offset;
    std::size_t length;
    std::size_t End() const { return offset + length; }
};

// How many of the slice's bytes came from sectors.
std::size_t OwnBytes(const Pieces& map, const Slice& slice) {
    std::size_t own = 0;
    for (std::size_t i = 0; i < map.count; ++i) {
        const Piece part = Clip(map.pieces[i], slice.offset, slice.End());
        own += part.from < part.to ? part.held_to - part.from : 0;
    }
    return own;
}

// Tells where each piece of the file came from.
void ReportPieces(const Pieces& map, RunEvents& events, const Slice& slice, std::uint8_t usual_status) {
    for (std::size_t i = 0; i < map.count; ++i) {
        const Piece part = Clip(map.pieces[i], slice.offset, slice.End());
        if (part.from >= part.to) {
            continue;
        }
        ev::PieceRead piece = {.name = slice.name,
                               .from = part.from - slice.offset,
                               .to = part.to - slice.offset,
                               .held = part.held_to - part.from,
                               .at = part.at,
                               .sector_from = part.sector_from,
                               .end = part.end,
                               .marks = part.marks};
        // Not damage: what every whole disk of this format carries.
        piece.marks.status_usual = part.end != ChunkEnd::Absent && part.marks.status == usual_status;
        events.On(piece);
    }
}

// Tells which of the file's bytes are zeros, adjacent zeros of one reason as one range.
void ReportZeros(const Pieces& map, RunEvents& events, const Slice& slice) {
    ev::LeftAsZeros zeros = {.name = slice.name, .from = 0, .to = 0, .why = Shortfall::SectorMissing};
    for (std::size_t i = 0; i < map.count; ++i) {
        const Piece part = Clip(map.pieces[i], slice.offset, slice.End());
        if (part.held_to >= part.to) {
            continue;
        }
        const std::size_t from = part.held_to - slice.offset;
        const Shortfall why = WhyShort(part.end);
        if (zeros.to == from && zeros.why == why && zeros.to > zeros.from) {
            zeros.to = part.to - slice.offset;
            continue;
        }
        if (zeros.to > zeros.from) {
            events.On(zeros);
        }
        zeros = {.name = slice.name, .from = from, .to = part.to - slice.offset, .why = why};
    }
    if (zeros.to > zeros.from) {
        events.On(zeros);
    }
}

Slice SliceOf(const Step& step) {
    return {.file = step.file, .name = TextOf(step.file), .offset = step.offset, .length = step.length};
}

// Whether the name can take the file; reports it when not.
bool MayWriteOutput(Workspace& workspace, RunEvents& events, const Slice& slice) {
    WriteFailure failure;
    if (!MayWrite(workspace.kept, IndexOf(slice.file), slice.name, failure)) {
        events.On(ev::CannotWrite{.name = slice.name, .failure = failure});
        return false;
    }
    return true;
}

// Keeps the slice as the file its name is to hold, and tells which copy of
// the name stands now.
void Keep(Workspace& workspace, RunEvents& events, const Slice& slice, int image, bool zeros) {
    const std::size_t slot = IndexOf(slice.file);
    const std::span<std::uint8_t> room(workspace.kept_bytes + kKeptLayout.at[slot], kKeptLayout.room[slot]);
    const KeptCopy kept =
        KeepFile(workspace.kept, slot, room, {workspace.assembly + slice.offset, slice.length}, image, zeros);
    events.On(ev::CopyChosen{.name = slice.name, .image = image, .standing = kept.image, .why = kept.why});
}

// A file none of whose own bytes arrived is not written, whichever kind of
// step makes it; a name's earlier file stays.
bool NothingOwn(Workspace& workspace, RunEvents& events, const RecipeRun& run, const Slice& slice) {
    if (OwnBytes(workspace.pieces, slice) > 0) {
        return false;
    }
    events.On(ev::NotWritten{.name = slice.name});  // (departure) for files put together from pieces
    ReportPieces(workspace.pieces, events, slice, run.usual_status);
    return true;
}

// Cuts the slice as a file: the `cutting` line, where its bytes came from,
// and the copy kept.
void Cut(Workspace& workspace, RunEvents& events, const RecipeRun& run, const Slice& slice) {
    events.On(ev::Cutting{.name = slice.name, .bytes = {workspace.assembly + slice.offset, slice.length}});
    ReportPieces(workspace.pieces, events, slice, run.usual_status);
    ReportZeros(workspace.pieces, events, slice);
}

bool CutToFile(Workspace& workspace, RunEvents& events, const RecipeRun& run, const Step& step) {
    // From the run's first byte: what comes before the slice stays in the
    // assembly area for later steps.
    const RunRead read = ReadRun(workspace, events, step, workspace.assembly, 0);
    if (read.FileFailed()) {
        return false;
    }
    Overwritten(workspace.pieces, 0, ReadLength(step), read, 0);
    const Slice slice = SliceOf(step);
    if (NothingOwn(workspace, events, run, slice)) {
        return false;
    }
    Cut(workspace, events, run, slice);
    if (!MayWriteOutput(workspace, events, slice)) {
        return false;
    }
    const bool whole = OwnBytes(workspace.pieces, slice) == slice.length;
    Keep(workspace, events, slice, run.image, !whole);  // put in place when the run ends
    return read.Whole();
}

bool CopyToAssembly(Workspace& workspace, RunEvents& events, const Step& step) {
    // Only the slice is placed, straight where it lands; the bytes of the run
    // before it are found but go nowhere.
    const RunRead read = ReadRun(workspace, events, step, workspace.assembly + step.offset, step.from);
    if (read.FileFailed()) {
        return false;
    }
    Overwritten(workspace.pieces, step.offset, step.offset + step.length, read, step.from);
    return read.Whole();
}

bool WriteAssembly(Workspace& workspace, RunEvents& events, const RecipeRun& run, const Step& step) {
    const Slice slice = SliceOf(step);
    if (NothingOwn(workspace, events, run, slice)) {
        return false;
    }
    // The name is met before the `cutting` line here and after it in CutToFile; both orders are the console's.
    if (!MayWriteOutput(workspace, events, slice)) {
        return false;
    }
    Cut(workspace, events, run, slice);
    const bool whole = OwnBytes(workspace.pieces, slice) == slice.length;
    Keep(workspace, events, slice, run.image, !whole);  // put in place when the run ends
    return true;
}

bool RunStep(Workspace& workspace, RunEvents& events, const RecipeRun& run, const Step& step) {
    switch (step.kind) {
    case StepKind::CutToFile:
        return CutToFile(workspace, events, run, step);
    case StepKind::CopyToAssembly:
        return CopyToAssembly(workspace, events, step);
    case StepKind::WriteAssembly:
        return WriteAssembly(workspace, events, run, step);
    }
    return false;
}

}  // namespace

bool RunRecipe(Workspace& workspace, RunEvents& events, const RecipeRun& run) {
    // Every recipe places all it writes out: nothing of an earlier image's is told as this one's.
    workspace.pieces.count = 0;
    bool all_done = true;
    for (const Step& step : run.recipe) {
        all_done = RunStep(workspace, events, run, step) && all_done;
        if (workspace.reader.Failed()) {
            return false;  // no step after a failed file
        }
    }
    return all_done;
}
