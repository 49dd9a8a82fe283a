#include "tool/steps.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "tool/console.h"
#include "tool/messages.h"

namespace {

// Reads the step's run into `dest` from its first byte and returns how much
// arrived. Whatever did not arrive is zeroed, so no slice ever carries bytes
// left by an earlier step or image; a shortfall is reported here, once.
std::size_t ReadRun(D88Reader& reader, const Step& step, std::uint8_t* dest) {
    const std::size_t wanted = ReadLength(step);
    const SectorAddress& at = step.at;
    const std::size_t got = reader.ReadSectors(at.t, at.c, at.h, at.r, at.n, dest, wanted);
    std::fill(dest + got, dest + wanted, std::uint8_t{0});
    if (got < wanted) {
        Complain(msg::kWrongImage);
    }
    return got;
}

// Creates or truncates the output file; reports it when that fails.
std::FILE* CreateOutput(const char* name) {
    std::FILE* out = std::fopen(name, "wb");
    if (out == nullptr) {
        Complain(msg::kCannotWrite, name);
    }
    return out;
}

// Writes the bytes and closes the file; reports it when either fails.
bool WriteAndClose(std::FILE* out, const char* name, const std::uint8_t* bytes, std::size_t length) {
    const bool written = std::fwrite(bytes, 1, length, out) == length;
    const bool closed = std::fclose(out) == 0;
    if (!written || !closed) {
        Complain(msg::kCannotWrite, name);
        return false;
    }
    return true;
}

bool CutToFile(Workspace& workspace, const Step& step) {
    const std::size_t got = ReadRun(workspace.reader, step, workspace.assembly);
    if (got == 0) {
        return false;  // nothing of this disk to write; a file of that name stays as it was
    }
    Say(msg::kCutting, step.file);
    std::FILE* out = CreateOutput(step.file);
    if (out == nullptr) {
        return false;
    }
    const bool written = WriteAndClose(out, step.file, workspace.assembly + step.offset, step.length);
    return written && got == ReadLength(step);
}

bool CopyToAssembly(Workspace& workspace, const Step& step) {
    const std::size_t got = ReadRun(workspace.reader, step, workspace.scratch);
    std::copy_n(workspace.scratch + step.from, step.length, workspace.assembly + step.offset);
    return got == ReadLength(step);
}

bool WriteAssembly(Workspace& workspace, const Step& step) {
    std::FILE* out = CreateOutput(step.file);
    if (out == nullptr) {
        return false;
    }
    Say(msg::kCutting, step.file);
    return WriteAndClose(out, step.file, workspace.assembly + step.offset, step.length);
}

bool RunStep(Workspace& workspace, const Step& step) {
    switch (step.kind) {
    case StepKind::CutToFile:
        return CutToFile(workspace, step);
    case StepKind::CopyToAssembly:
        return CopyToAssembly(workspace, step);
    case StepKind::WriteAssembly:
        return WriteAssembly(workspace, step);
    }
    return false;
}

}  // namespace

bool RunRecipe(Workspace& workspace, Recipe recipe) {
    bool all_done = true;
    for (const Step& step : recipe) {
        all_done = RunStep(workspace, step) && all_done;
    }
    return all_done;
}
