#include "tool/steps.h"

#include <algorithm>
#include <cstdint>

#include "tool/output/outputs.h"
#include "tool/workspace.h"

namespace {

using RunRead = D88Reader::RunRead;

// The part of `piece` that lies in [from, to), none where it does not.
Piece Clip(const Piece& piece, std::size_t from, std::size_t to) {
    Piece part = piece;
    part.from = std::max(piece.from, from);
    part.to = std::min(piece.to, to);
    part.held_to = std::clamp(piece.held_to, part.from, std::max(part.from, part.to));
    part.sector_from = piece.sector_from + (part.from - std::min(part.from, piece.from));
    return part;
}

// The piece chunk `chunk` of `run` makes where the run's byte `skip`
// landed at `from` and `done` bytes of the run came before the chunk.
Piece PieceOf(const D88Reader::ChunkRead& chunk, std::size_t from, std::size_t skip, std::size_t done) {
    // Byte x of the run lands at from + max(x, skip) - skip: the bytes before
    // `skip` are not placed. (Unsigned arithmetic wraps and unwraps exactly.)
    const std::size_t base = from - skip;
    return {.from = base + std::max(done, skip),
            .to = base + std::max(done + chunk.size, skip),
            .held_to = base + std::max(done + chunk.held, skip),
            .sector_from = std::max(done, skip) - done,
            .at = chunk.at,
            .end = chunk.end,
            .marks = chunk.marks};
}

// Bytes [from, to) of the assembly area have just been written by `run`,
// whose byte `skip` landed at `from`: each of its chunks is a piece there
// now, in place of what was. Done in place: only the pieces after the write
// move, each piece is written once, and the record's unused room is never
// touched.
void Overwritten(Pieces& map, std::size_t from, std::size_t to, const RunRead& run, std::size_t skip) {
    std::size_t first = 0;  // the first piece that ends after `from`
    while (first < map.count && map.pieces[first].to <= from) {
        ++first;
    }
    std::size_t end = first;  // past the last piece that begins before `to`
    while (end < map.count && map.pieces[end].from < to) {
        ++end;
    }
    // What is left of the pieces the write begins and ends inside, taken
    // before the pieces after them move.
    const bool head = first < end && map.pieces[first].from < from;
    const bool tail = first < end && map.pieces[end - 1].to > to;
    const Piece before = head ? Clip(map.pieces[first], 0, from) : Piece{};
    const Piece after = tail ? Clip(map.pieces[end - 1], to, map.pieces[end - 1].to) : Piece{};
    std::size_t placed = 0;  // the run's chunks that land in [from, to)
    std::size_t done = 0;
    for (std::size_t i = 0; i < run.count; ++i) {
        const Piece whole = PieceOf(run.chunks[i], from, skip, done);
        placed += std::max(whole.from, from) < std::min(whole.to, to) ? 1U : 0U;
        done += run.chunks[i].size;
    }
    const std::size_t room = kMaxPieces - first;  // always enough: see kMaxPieces
    const std::size_t count = std::min((head ? 1U : 0U) + placed + (tail ? 1U : 0U), room);
    const std::size_t kept_tail = std::min(map.count - end, room - count);
    if (first + count > end) {
        std::copy_backward(map.pieces + end, map.pieces + end + kept_tail, map.pieces + first + count + kept_tail);
    } else {
        std::copy(map.pieces + end, map.pieces + end + kept_tail, map.pieces + first + count);
    }
    Piece* next = map.pieces + first;
    Piece* const last = next + count;
    if (head && next < last) {
        *next++ = before;
    }
    done = 0;
    for (std::size_t i = 0; i < run.count && next < last; ++i) {
        const Piece part = Clip(PieceOf(run.chunks[i], from, skip, done), from, to);
        if (part.from < part.to) {
            *next++ = part;
        }
        done += run.chunks[i].size;
    }
    if (tail && next < last) {
        *next++ = after;
    }
    map.count = first + count + kept_tail;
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
RunRead ReadStepSectors(Workspace& workspace, RunEvents& events, const Step& step, std::uint8_t* dest,
                        std::size_t skip) {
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

// Where a piece meets the slice, as bytes of the area: [from, to), the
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

// How many of the slice's bytes came from sectors.
std::size_t OwnBytes(const Pieces& map, const Slice& slice) {
    std::size_t own = 0;
    for (std::size_t i = 0; i < map.count && map.pieces[i].from < slice.End(); ++i) {
        const Meet meet = MeetOf(map.pieces[i], slice);
        own += meet.held_to - meet.from;
    }
    return own;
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
bool NothingOwn(const Workspace& workspace, RunEvents& events, const RecipeRun& run, const Slice& slice,
                std::size_t own) {
    if (own > 0) {
        return false;
    }
    events.On(ev::NotWritten{.name = slice.name});  // (departure) for files put together from pieces
    ReportPieces(workspace.pieces, events, slice, run.usual_status);
    return true;
}

// Cuts the slice as a file: the `cutting` line, where its bytes came from,
// and the copy kept.
void Cut(Workspace& workspace, RunEvents& events, const RecipeRun& run, const Slice& slice, std::size_t own) {
    events.On(ev::Cutting{.name = slice.name, .bytes = {workspace.assembly + slice.offset, slice.length}});
    ReportPieces(workspace.pieces, events, slice, run.usual_status);
    if (own < slice.length) {
        ReportZeros(workspace.pieces, events, slice);
    }
}

bool CutToFile(Workspace& workspace, RunEvents& events, const RecipeRun& run, const Step& step) {
    // From the run's first byte: what comes before the slice stays in the
    // assembly area for later steps.
    const RunRead read = ReadStepSectors(workspace, events, step, workspace.assembly, 0);
    if (read.FileFailed()) {
        return false;
    }
    Overwritten(workspace.pieces, 0, ReadLength(step), read, 0);
    const Slice slice = SliceOf(step);
    const std::size_t own = OwnBytes(workspace.pieces, slice);
    if (NothingOwn(workspace, events, run, slice, own)) {
        return false;
    }
    Cut(workspace, events, run, slice, own);
    if (!MayWriteOutput(workspace, events, slice)) {
        return false;
    }
    const bool whole = own == slice.length;
    Keep(workspace, events, slice, run.image, !whole);  // put in place when the run ends
    return read.Whole();
}

bool CopyToAssembly(Workspace& workspace, RunEvents& events, const Step& step) {
    // Only the slice is placed, straight where it lands; the bytes of the run
    // before it are found but go nowhere.
    const RunRead read = ReadStepSectors(workspace, events, step, workspace.assembly + step.offset, step.from);
    if (read.FileFailed()) {
        return false;
    }
    Overwritten(workspace.pieces, step.offset, step.offset + step.length, read, step.from);
    return read.Whole();
}

bool WriteAssembly(Workspace& workspace, RunEvents& events, const RecipeRun& run, const Step& step) {
    const Slice slice = SliceOf(step);
    const std::size_t own = OwnBytes(workspace.pieces, slice);
    if (NothingOwn(workspace, events, run, slice, own)) {
        return false;
    }
    // The name is met before the `cutting` line here and after it in CutToFile; both orders are the console's.
    if (!MayWriteOutput(workspace, events, slice)) {
        return false;
    }
    Cut(workspace, events, run, slice, own);
    const bool whole = own == slice.length;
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
    workspace.reader.CountCopiesToo(events.WantsEvidence());
    bool all_done = true;
    for (const Step& step : run.recipe) {
        all_done = RunStep(workspace, events, run, step) && all_done;
        if (workspace.reader.Failed()) {
            return false;  // no step after a failed file
        }
    }
    return all_done;
}
