#include "tool/steps.h"

#include <algorithm>
#include <cstdint>

#include "tool/output/outputs.h"

namespace {

// Appends `range` after the last one, as one with it where they meet and
// share their reason; an empty range adds nothing.
void Append(ZeroRanges& zeros, ZeroRange range) {
    if (range.from >= range.to) {
        return;
    }
    if (zeros.count > 0) {
        ZeroRange& last = zeros.ranges[zeros.count - 1];
        if (last.to == range.from && last.why == range.why) {
            last.to = range.to;
            return;
        }
    }
    if (zeros.count < kMaxZeroRanges) {  // always: see kMaxZeroRanges
        zeros.ranges[zeros.count++] = range;
    }
}

// Bytes [from, to) of the assembly area have just been written: what was
// zeros there before is gone, and the bytes from `zeros_from` on are zeros
// now, for `why`.
void Overwritten(ZeroRanges& zeros, std::size_t from, std::size_t to, std::size_t zeros_from, Shortfall why) {
    const ZeroRanges before = zeros;
    zeros.count = 0;
    for (std::size_t i = 0; i < before.count; ++i) {
        const ZeroRange& r = before.ranges[i];
        Append(zeros, {.from = r.from, .to = std::min(r.to, from), .why = r.why});
    }
    Append(zeros, {.from = zeros_from, .to = to, .why = why});
    for (std::size_t i = 0; i < before.count; ++i) {
        const ZeroRange& r = before.ranges[i];
        Append(zeros, {.from = std::max(r.from, to), .to = r.to, .why = r.why});
    }
}

// Tells which bytes of the file just cut, bytes [offset, offset + length) of
// the assembly area, are zeros.
void ReportZeros(const ZeroRanges& zeros, RunEvents& events, const char* name, std::size_t offset, std::size_t length) {
    for (std::size_t i = 0; i < zeros.count; ++i) {
        const ZeroRange& r = zeros.ranges[i];
        const std::size_t from = std::max(r.from, offset);
        const std::size_t to = std::min(r.to, offset + length);
        if (from < to) {
            events.LeftAsZeros(name, from - offset, to - offset, r.why);
        }
    }
}

Shortfall WhyShort(D88Reader::RunEnd end) {
    return end == D88Reader::RunEnd::SectorShort ? Shortfall::SectorShort : Shortfall::SectorMissing;
}

struct RunRead {
    std::size_t got;  // bytes of the run that arrived, from its first
    Shortfall why;    // why the rest did not, where it did not
};

// Reads the step's run from byte `skip` on into `dest` and says how much of
// the run arrived. Whatever did not arrive is zeroed, so no slice ever
// carries bytes left by an earlier step or image; a shortfall is reported
// here, once. When the file itself failed, nothing arrived: the run stops,
// and that is reported where it stops.
RunRead ReadRun(D88Reader& reader, RunEvents& events, const Step& step, std::uint8_t* dest, std::size_t skip) {
    const std::size_t wanted = ReadLength(step);
    const SectorAddress& at = step.at;
    const std::size_t got = reader.ReadSectors(at.t, at.c, at.h, at.r, at.n, dest, wanted, skip);
    const Shortfall why = WhyShort(reader.LastRunEnd());
    if (reader.Failed()) {
        return {.got = 0, .why = why};
    }
    std::fill(dest + (std::max(got, skip) - skip), dest + (wanted - skip), std::uint8_t{0});
    // A run that broke off part-way is reported too: a file with zeros in it is not whole.
    if (got < wanted) {
        events.RunFellShort(why);
    }
    return {.got = got, .why = why};
}

// Whether the name can take the file; reports it when not.
bool MayWriteOutput(Workspace& workspace, RunEvents& events, const char* name) {
    WriteFailure failure;
    if (!MayWrite(name, workspace.reader.Handle(), failure)) {
        events.CannotWrite(name, failure);
        return false;
    }
    return true;
}

bool CutToFile(Workspace& workspace, RunEvents& events, const Step& step) {
    // From the run's first byte: what comes before the slice stays in the
    // assembly area for later steps.
    const RunRead read = ReadRun(workspace.reader, events, step, workspace.assembly, 0);
    if (workspace.reader.Failed()) {
        return false;
    }
    Overwritten(workspace.zeros, 0, ReadLength(step), read.got, read.why);
    if (read.got == 0) {
        events.NotWritten(step.file);
        return false;  // nothing of this disk to write; a file of that name stays as it was
    }
    const std::span<const std::uint8_t> bytes(workspace.assembly + step.offset, step.length);
    events.Cutting(step.file, bytes);
    ReportZeros(workspace.zeros, events, step.file, step.offset, step.length);
    if (!MayWriteOutput(workspace, events, step.file)) {
        return false;
    }
    KeepFile(step.file, bytes);  // put in place when the run ends
    return read.got == ReadLength(step);
}

bool CopyToAssembly(Workspace& workspace, RunEvents& events, const Step& step) {
    // Only the slice is placed, straight where it lands; the bytes of the run
    // before it are found but go nowhere.
    const RunRead read = ReadRun(workspace.reader, events, step, workspace.assembly + step.offset, step.from);
    if (workspace.reader.Failed()) {
        return false;
    }
    const std::size_t placed = std::max(read.got, step.from) - step.from;
    Overwritten(workspace.zeros, step.offset, step.offset + step.length, step.offset + placed, read.why);
    return read.got == ReadLength(step);
}

bool WriteAssembly(Workspace& workspace, RunEvents& events, const Step& step) {
    // The name is met before the `cutting` line here and after it in CutToFile; both orders are the console's.
    if (!MayWriteOutput(workspace, events, step.file)) {
        return false;
    }
    const std::span<const std::uint8_t> bytes(workspace.assembly + step.offset, step.length);
    events.Cutting(step.file, bytes);
    ReportZeros(workspace.zeros, events, step.file, step.offset, step.length);
    KeepFile(step.file, bytes);  // put in place when the run ends
    return true;
}

bool RunStep(Workspace& workspace, RunEvents& events, const Step& step) {
    switch (step.kind) {
    case StepKind::CutToFile:
        return CutToFile(workspace, events, step);
    case StepKind::CopyToAssembly:
        return CopyToAssembly(workspace, events, step);
    case StepKind::WriteAssembly:
        return WriteAssembly(workspace, events, step);
    }
    return false;
}

}  // namespace

bool RunRecipe(Workspace& workspace, RunEvents& events, Recipe recipe) {
    bool all_done = true;
    for (const Step& step : recipe) {
        all_done = RunStep(workspace, events, step) && all_done;
        if (workspace.reader.Failed()) {
            return false;  // no step after a failed file
        }
    }
    return all_done;
}
