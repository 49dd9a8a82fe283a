#include "tool/steps.h"

#include <algorithm>
#include <cstdint>
#include <memory>

#include "tool/output/outputs.h"
#include "tool/workspace.h"

namespace {

using RunRead = D88Reader::RunRead;

// Bytes [from, to) have just been placed by `run`, whose byte `skip` landed
// at `from`, past every piece the record holds: each of its chunks that
// lands there is a piece, at the record's end. Nothing placed is ever placed
// over: a cut has a record of its own, and the recipes check that each copy
// lands past the ones before it (CopiesLandInOrder).
void Placed(Pieces& map, std::size_t from, std::size_t to, const RunRead& run, bool whole, std::size_t skip) {
    if (whole && !map.whole_too) {
        return;  // no zeros, and no edge that wants to know of the rest
    }
    // Byte x of the run lands at from + x - skip; bytes [skip, last) of it are placed.
    const std::size_t last = skip + (to - from);
    std::size_t done = 0;  // the run's bytes before the chunk
    for (std::size_t i = 0; i < run.count && map.count < kMaxPieces; done += run.chunks[i++].size) {
        const D88Reader::ChunkRead& chunk = run.chunks[i];
        const std::size_t begin = std::max(done, skip);
        const std::size_t end = std::min(done + chunk.size, last);
        const std::size_t held_end = std::clamp(done + chunk.held, begin, end);
        if (begin < end && (held_end < end || map.whole_too)) {
            std::construct_at(map.pieces + map.count++, Piece{.from = from + (begin - skip),
                                                              .to = from + (end - skip),
                                                              .held_to = from + (held_end - skip),
                                                              .sector_from = begin - done,
                                                              .at = chunk.at,
                                                              .end = chunk.end,
                                                              .marks = chunk.marks});
        }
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

// Reads the step's run from byte `skip` on into `dest`, up to byte `keep`:
// each chunk takes what its own sector holds, zeros for the rest, so no
// slice ever carries bytes left by an earlier step or image.
RunRead ReadStepSectors(Workspace& workspace, const Step& step, std::uint8_t* dest, std::size_t skip,
                        std::size_t keep = D88Reader::kWholeRun) {
    const SectorAddress& at = step.at;
    return workspace.reader.ReadSectors(at.t, at.c, at.h, at.r, at.n, dest, ReadLength(step), skip, keep);
}

// Whether a run that did not fail arrived whole; one that did not is
// reported here, once, before anything else its step says.
bool ArrivedWhole(RunEvents& events, const RunRead& run) {
    if (run.Whole()) {
        return true;
    }
    events.On(ev::RunFellShort{.why = WhyShort(run)});
    return false;
}

// The file `name` is bytes [offset, offset + length) of what a record of
// pieces tells of: the assembly area's, or a cut's own.
struct Slice {
    FileName file;
    const char* name;
    std::size_t offset;
    std::size_t length;
    std::size_t End() const { return offset + length; }
};

// Where a piece meets the slice, as bytes of the record: [from, to), the
// sector's bytes up to held_to. Empty where they do not meet.
struct Meet {
    std::size_t from;
    std::size_t to;
    std::size_t held_to;
};

Meet MeetOf(const Piece& piece, const Slice& slice) {
    const std::size_t from = std::max(piece.from, slice.offset);
    const std::size_t to = std::max(from, std::min(piece.to, slice.End()));
    return {.from = from, .to = to, .held_to = std::clamp(piece.held_to, from, to)};
}

// How many of the slice's bytes came from sectors: all but its zeros, for
// every byte of a slice was placed (the recipes check it: ChunksTold,
// CutsLeaveNothingUsed).
std::size_t OwnBytes(const Pieces& map, const Slice& slice) {
    std::size_t zeros = 0;
    for (std::size_t i = 0; i < map.count && map.pieces[i].from < slice.End(); ++i) {
        const Meet meet = MeetOf(map.pieces[i], slice);
        zeros += meet.to - meet.held_to;
    }
    return slice.length - zeros;
}

// Tells where each piece of the file came from, to the edges that want it.
// (departure) The image's own marks are told here, and never acted on.
void ReportPieces(const Pieces& map, RunEvents& events, const Slice& slice, std::uint8_t usual_status) {
    if (!events.WantsEvidence()) {
        return;
    }
    for (std::size_t i = 0; i < map.count && map.pieces[i].from < slice.End(); ++i) {
        const Piece& part = map.pieces[i];
        const Meet meet = MeetOf(part, slice);
        if (meet.from >= meet.to) {
            continue;
        }
        ev::PieceRead piece = {.name = slice.name,
                               .from = meet.from - slice.offset,
                               .to = meet.to - slice.offset,
                               .held = meet.held_to - meet.from,
                               .at = part.at,
                               .sector_from = part.sector_from + (meet.from - part.from),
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
    for (std::size_t i = 0; i < map.count && map.pieces[i].from < slice.End(); ++i) {
        const Meet meet = MeetOf(map.pieces[i], slice);
        if (meet.held_to >= meet.to) {
            continue;
        }
        const std::size_t from = meet.held_to - slice.offset;
        const Shortfall why = WhyShort(map.pieces[i].end);
        if (zeros.to == from && zeros.why == why && zeros.to > zeros.from) {
            zeros.to = meet.to - slice.offset;
            continue;
        }
        if (zeros.to > zeros.from) {
            events.On(zeros);
        }
        zeros = {.name = slice.name, .from = from, .to = meet.to - slice.offset, .why = why};
    }
    if (zeros.to > zeros.from) {
        events.On(zeros);
    }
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

// Where the name's next copy goes in the room for kept files: the one of
// its two rooms that does not hold the copy standing, so that the standing
// one stays whole until a new one stands in its place.
std::size_t SpareRoomAt(const Workspace& workspace, FileName name) {
    const std::size_t slot = IndexOf(name);
    const std::size_t first = kKeptLayout.at[slot];
    const KeptFile& standing = workspace.kept.files[slot];
    return standing.kept && standing.bytes == workspace.kept_bytes + first ? first + kKeptLayout.second : first;
}

// Keeps the file, whose bytes lie in its name's spare room, as the file its
// name is to hold, and tells which copy of the name stands now.
void Keep(Workspace& workspace, RunEvents& events, const Slice& slice, const std::uint8_t* bytes, int image,
          bool zeros) {
    const KeptCopy kept = KeepFile(workspace.kept, IndexOf(slice.file), {bytes, slice.length}, image, zeros);
    events.On(ev::CopyChosen{.name = slice.name, .image = image, .standing = kept.image, .why = kept.why});
}

// A file none of whose own bytes arrived is not written, whichever kind of
// step makes it; a name's earlier file stays.
bool NothingOwn(RunEvents& events, const RecipeRun& run, const Pieces& map, const Slice& slice, std::size_t own) {
    if (own > 0) {
        return false;
    }
    events.On(ev::NotWritten{.name = slice.name});  // (departure) for files put together from pieces
    ReportPieces(map, events, slice, run.usual_status);
    return true;
}

// Cuts the slice as a file of these bytes: the `cutting` line, where its
// bytes came from, and the copy kept.
void Cut(RunEvents& events, const RecipeRun& run, const Pieces& map, const Slice& slice, const std::uint8_t* bytes,
         std::size_t own) {
    events.On(ev::Cutting{.name = slice.name, .bytes = {bytes, slice.length}});
    ReportPieces(map, events, slice, run.usual_status);
    if (own < slice.length) {
        ReportZeros(map, events, slice);
    }
}

bool CutToFile(Workspace& workspace, RunEvents& events, const RecipeRun& run, const Step& step) {
    // Only the slice is read, straight into the room it is kept in: no file
    // put together in the assembly area holds what a cut reads
    // (CutsLeaveNothingUsed). Its pieces are told as bytes of the file.
    std::uint8_t* const bytes = workspace.kept_bytes + SpareRoomAt(workspace, step.file);
    const RunRead read = ReadStepSectors(workspace, step, bytes, step.offset);
    if (read.FileFailed()) {
        return false;
    }
    const bool whole = ArrivedWhole(events, read);
    Pieces& map = workspace.cut_pieces;
    map.count = 0;
    Placed(map, 0, step.length, read, whole, step.offset);
    const Slice slice = {.file = step.file, .name = TextOf(step.file), .offset = 0, .length = step.length};
    const std::size_t own = OwnBytes(map, slice);
    if (NothingOwn(events, run, map, slice, own)) {
        return false;
    }
    Cut(events, run, map, slice, bytes, own);
    if (!MayWriteOutput(workspace, events, slice)) {
        return false;
    }
    Keep(workspace, events, slice, bytes, run.image, own < slice.length);  // put in place when the run ends
    return whole;
}

bool CopyToAssembly(Workspace& workspace, RunEvents& events, const Step& step, std::size_t written_end) {
    // Only the slice is placed, straight where it lands, and of it only what
    // a write reads; the bytes of the run before it are found but go nowhere.
    const std::size_t keep = step.from + PlacedOfCopy(step, written_end);
    const RunRead read = ReadStepSectors(workspace, step, workspace.assembly + step.offset, step.from, keep);
    if (read.FileFailed()) {
        return false;
    }
    const bool whole = ArrivedWhole(events, read);
    Placed(workspace.pieces, step.offset, step.offset + step.length, read, whole, step.from);
    return whole;
}

bool WriteAssembly(Workspace& workspace, RunEvents& events, const RecipeRun& run, const Step& step) {
    const Slice slice = {.file = step.file, .name = TextOf(step.file), .offset = step.offset, .length = step.length};
    const std::size_t own = OwnBytes(workspace.pieces, slice);
    if (NothingOwn(events, run, workspace.pieces, slice, own)) {
        return false;
    }
    // The name is met before the `cutting` line here and after it in CutToFile; both orders are the console's.
    if (!MayWriteOutput(workspace, events, slice)) {
        return false;
    }
    // Copied once, into the room it is kept in: the next image's steps reuse the assembly area.
    std::uint8_t* const bytes = workspace.kept_bytes + SpareRoomAt(workspace, step.file);
    std::copy_n(workspace.assembly + slice.offset, slice.length, bytes);
    Cut(events, run, workspace.pieces, slice, bytes, own);
    Keep(workspace, events, slice, bytes, run.image, own < slice.length);  // put in place when the run ends
    return true;
}

bool RunStep(Workspace& workspace, RunEvents& events, const RecipeRun& run, const Step& step, std::size_t written_end) {
    switch (step.kind) {
    case StepKind::CutToFile:
        return CutToFile(workspace, events, run, step);
    case StepKind::CopyToAssembly:
        return CopyToAssembly(workspace, events, step, written_end);
    case StepKind::WriteAssembly:
        return WriteAssembly(workspace, events, run, step);
    }
    return false;
}

}  // namespace

bool RunRecipe(Workspace& workspace, RunEvents& events, const RecipeRun& run) {
    // Every recipe places all it writes out: nothing of an earlier image's is told as this one's.
    const bool evidence = events.WantsEvidence();
    workspace.pieces.count = 0;
    workspace.pieces.whole_too = evidence;
    workspace.cut_pieces.whole_too = evidence;
    workspace.reader.CountCopiesToo(evidence);
    const std::size_t written_end = WrittenEnd(run.recipe);
    bool all_done = true;
    for (const Step& step : run.recipe) {
        all_done = RunStep(workspace, events, run, step, written_end) && all_done;
        if (workspace.reader.Failed()) {
            return false;  // no step after a failed file
        }
    }
    return all_done;
}
