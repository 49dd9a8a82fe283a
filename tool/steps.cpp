#include "tool/steps.h"

#include <algorithm>
#include <cstdint>

#include "tool/output/outputs.h"

namespace {

// Reads the step's run from byte `skip` on into `dest` and returns how much
// of the run arrived. Whatever did not arrive is zeroed, so no slice ever
// carries bytes left by an earlier step or image; a shortfall is reported
// here, once. When the file itself failed, nothing arrived: the run stops,
// and that is reported where it stops.
std::size_t ReadRun(D88Reader& reader, RunEvents& events, const Step& step, std::uint8_t* dest, std::size_t skip) {
    const std::size_t wanted = ReadLength(step);
    const SectorAddress& at = step.at;
    const std::size_t got = reader.ReadSectors(at.t, at.c, at.h, at.r, at.n, dest, wanted, skip);
    if (reader.Failed()) {
        return 0;
    }
    std::fill(dest + (std::max(got, skip) - skip), dest + (wanted - skip), std::uint8_t{0});
    // A run that broke off part-way is reported too: a file with zeros in it is not whole.
    if (got < wanted) {
        events.RunFellShort(Shortfall::SectorMissing);
    }
    return got;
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
    const std::size_t got = ReadRun(workspace.reader, events, step, workspace.assembly, 0);
    if (got == 0) {
        events.NotWritten(step.file);
        return false;  // nothing of this disk to write; a file of that name stays as it was
    }
    const std::span<const std::uint8_t> bytes(workspace.assembly + step.offset, step.length);
    events.Cutting(step.file, bytes);
    if (!MayWriteOutput(workspace, events, step.file)) {
        return false;
    }
    KeepFile(step.file, bytes);  // put in place when the run ends
    return got == ReadLength(step);
}

bool CopyToAssembly(Workspace& workspace, RunEvents& events, const Step& step) {
    // Only the slice is placed, straight where it lands; the bytes of the run
    // before it are found but go nowhere.
    const std::size_t got = ReadRun(workspace.reader, events, step, workspace.assembly + step.offset, step.from);
    return got == ReadLength(step);
}

bool WriteAssembly(Workspace& workspace, RunEvents& events, const Step& step) {
    // The name is met before the `cutting` line here and after it in CutToFile; both orders are the console's.
    if (!MayWriteOutput(workspace, events, step.file)) {
        return false;
    }
    const std::span<const std::uint8_t> bytes(workspace.assembly + step.offset, step.length);
    events.Cutting(step.file, bytes);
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
