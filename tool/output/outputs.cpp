#include "tool/output/outputs.h"

#include <algorithm>

#include "tool/output/output_file.h"

namespace {

using output::kKeptBytes;
using output::kMaxNames;

struct KeptFile {
    const char* name = nullptr;
    bool kept = false;   // bytes are here; a name may pass MayWrite before it is kept
    bool zeros = false;  // they hold zeros where nothing arrived
    int image = 0;       // cut from this image
    std::size_t size = 0;
    std::uint8_t* bytes = nullptr;  // room for the name's longest file, in `kept_bytes`
    std::size_t room = 0;
};

// The run's names, in the order each was first looked at; zero-initialised
// static storage, so that the bytes cost nothing at start.
KeptFile files[kMaxNames];
std::size_t file_count = 0;
// The names' bytes, back to back, each name given room for its longest
// file when it is first looked at: no more than every name once needs.
std::uint8_t kept_bytes[kKeptBytes];
std::size_t kept_used = 0;
FileId input_id;

KeptFile* Find(const char* name) {
    for (std::size_t i = 0; i < file_count; ++i) {
        if (output::SameName(files[i].name, name)) {
            return &files[i];
        }
    }
    return nullptr;
}

void Fail(RunEvents& events, PendingFile& pending, const WriteFailure& failure) {
    Abandon(pending);
    events.On(ev::CannotWrite{.name = pending.name, .failure = failure});
}

}  // namespace

void PrepareOutputs() {
    PrepareFiles();
}

void NoteInput(os::FileHandle input) {
    input_id = IdOf(input);
}

bool MayWrite(const char* name, WriteFailure& failure) {
    if (Find(name) != nullptr) {
        return true;
    }
    if (file_count == kMaxNames) {
        failure = {};  // a name of no recipe; none comes here
        return false;
    }
    PendingFile looked;
    if (!Examine(name, input_id, looked, failure)) {
        return false;
    }
    KeptFile& file = files[file_count++];
    file.name = name;
    file.kept = false;
    file.size = 0;
    file.room = std::min(output::LongestFileOf(name), kKeptBytes - kept_used);
    file.bytes = kept_bytes + kept_used;
    kept_used += file.room;
    return true;
}

KeptCopy KeepFile(const char* name, std::span<const std::uint8_t> bytes, int image, bool zeros) {
    KeptFile* file = Find(name);
    if (file == nullptr) {
        return {.image = image, .why = Standing::First};  // MayWrite said no; none comes here
    }
    if (file->kept && !file->zeros && zeros) {
        return {.image = file->image, .why = Standing::WholeOverZeros};  // (departure) the whole copy stands
    }
    const Standing why = file->kept ? Standing::Later : Standing::First;
    file->size = std::min(bytes.size(), file->room);
    std::copy_n(bytes.data(), file->size, file->bytes);
    file->kept = true;
    file->zeros = zeros;
    file->image = image;
    return {.image = image, .why = why};
}

bool CommitOutputs(RunEvents& events) {
    // Each stage for every name before the next, so that the flushes wait on
    // writeback already under way, and no name takes its new file before
    // every new file is on the disk.
    PendingFile pending[kMaxNames];
    bool alive[kMaxNames] = {};
    bool all_written = true;
    for (std::size_t i = 0; i < file_count; ++i) {
        const KeptFile& file = files[i];
        if (!file.kept) {
            continue;
        }
        PendingFile& p = pending[i];
        p.name = file.name;
        p.slot = i;
        WriteFailure failure;
        alive[i] = Examine(p.name, input_id, p, failure) && CreateAndWrite(p, file.bytes, file.size, failure);
        if (!alive[i]) {
            Fail(events, p, failure);
        }
    }
    for (std::size_t i = 0; i < file_count; ++i) {
        WriteFailure failure;
        if (alive[i] && !Flush(pending[i], failure)) {
            alive[i] = false;
            Fail(events, pending[i], failure);
        }
    }
    bool renamed_any = false;
    for (std::size_t i = 0; i < file_count; ++i) {
        if (!files[i].kept) {
            continue;
        }
        WriteFailure failure;
        if (alive[i] && !Rename(pending[i], failure)) {
            alive[i] = false;
            Fail(events, pending[i], failure);
        }
        if (alive[i]) {
            renamed_any = true;
            events.On(ev::Kept{.name = pending[i].name, .image = files[i].image, .zeros = files[i].zeros});
        } else {
            all_written = false;
        }
    }
    char folder[kFolderNameRoom];
    WriteFailure failure;
    if (renamed_any && !FlushFolder(folder, failure)) {
        events.On(ev::FolderNotFlushed{.folder = folder, .failure = failure});
        all_written = false;
    }
    file_count = 0;
    kept_used = 0;
    input_id = {};
    return all_written;
}
