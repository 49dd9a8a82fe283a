/*
 * Keeps a pointer to each name's latest bytes while a run goes on, and writes them all out in one
 * commit at its end. PrepareOutputs and NoteInput come first, then MayWrite and KeepFile for each
 * cut, then CommitOutputs, which takes the names in the order MayWrite first passed them. The
 * caller owns the KeptFiles; the commit clears both it and the input's identity held here, so a
 * next run calls NoteInput again.
 */
#include "tool/output/outputs.h"

#include <algorithm>

#include "tool/output/output_file.h"

namespace {

using output::kMaxNames;

FileId input_id;

void Fail(RunEvents& events, PendingFile& pending, const WriteFailure& failure) {
    Abandon(pending);
    events.On(ev::CannotWrite{.name = pending.name, .failure = failure});
}

}  // namespace

void PrepareOutputs() {
    PrepareFiles();
}

void NoteInput(os::FileHandle input, const char* path) {
    input_id = IdOf(input, path);
}

bool MayWrite(KeptFiles& kept, std::size_t slot, const char* name, WriteFailure& failure) {
    if (slot >= kMaxNames) {
        failure = {};  // a name of no recipe; none comes here
        return false;
    }
    KeptFile& file = kept.files[slot];
    if (file.looked) {
        return true;
    }
    PendingFile looked;
    if (!MayReplace(name, input_id, looked, failure)) {
        return false;
    }
    // Setting looked lets each slot enter order only once, so count cannot pass kMaxNames. A
    // refused name leaves its slot untouched and is looked at again next time.
    file = {.name = name, .looked = true, .kept = false, .zeros = false, .image = 0, .bytes = nullptr, .size = 0};
    kept.order[kept.count++] = slot;
    return true;
}

KeptCopy KeepFile(KeptFiles& kept, std::size_t slot, std::span<const std::uint8_t> bytes, int image, bool zeros) {
    if (slot >= kMaxNames || !kept.files[slot].looked) {
        return {.image = image, .why = Standing::First};  // MayWrite said no; none comes here
    }
    KeptFile& file = kept.files[slot];
    // A whole copy from image 1 stands against one with zeros from image 2, and image 1 is
    // returned; in the opposite order the whole copy replaces the other as Later.
    if (file.kept && !file.zeros && zeros) {
        return {.image = file.image, .why = Standing::WholeOverZeros};  // (departure) the whole copy stands
    }
    const Standing why = file.kept ? Standing::Later : Standing::First;
    file.bytes = bytes.data();
    file.size = bytes.size();
    file.kept = true;
    file.zeros = zeros;
    file.image = image;
    return {.image = image, .why = why};
}

bool CommitOutputs(KeptFiles& kept, RunEvents& events) {
    // Each stage for every name before the next, so that the flushes wait on
    // writeback already under way, and no name takes its new file before
    // every new file is on the disk.
    PendingFile pending[kMaxNames];
    bool alive[kMaxNames] = {};
    bool all_written = true;
    for (std::size_t i = 0; i < kept.count; ++i) {
        const KeptFile& file = kept.files[kept.order[i]];
        if (!file.kept) {
            continue;
        }
        PendingFile& p = pending[i];
        p.name = file.name;
        // The position in the commit, not the slot in kept.files.
        p.slot = i;
        WriteFailure failure;
        // Looked at again, since the folder may have changed since MayWrite, whose PendingFile was
        // thrown away.
        alive[i] = MayReplace(p.name, input_id, p, failure) && CreateAndWrite(p, file.bytes, file.size, failure);
        if (!alive[i]) {
            Fail(events, p, failure);
        }
    }
    for (std::size_t i = 0; i < kept.count; ++i) {
        WriteFailure failure;
        if (alive[i] && !Flush(pending[i], failure)) {
            alive[i] = false;
            Fail(events, pending[i], failure);
        }
    }
    bool renamed_any = false;
    for (std::size_t i = 0; i < kept.count; ++i) {
        const KeptFile& file = kept.files[kept.order[i]];
        if (!file.kept) {
            continue;
        }
        WriteFailure failure;
        if (alive[i] && !Rename(pending[i], failure)) {
            alive[i] = false;
            Fail(events, pending[i], failure);
        }
        if (alive[i]) {
            renamed_any = true;
            events.On(ev::Kept{.name = file.name, .image = file.image, .zeros = file.zeros});
        } else {
            // Names that failed in an earlier stage, already reported there, are counted here too.
            all_written = false;
        }
    }
    char folder[kFolderNameRoom];
    WriteFailure failure;
    if (renamed_any && !FlushFolder(folder, failure)) {
        events.On(ev::FolderNotFlushed{.folder = folder, .failure = failure});
        all_written = false;
    }
    kept = {};
    input_id = {};
    return all_written;
}
