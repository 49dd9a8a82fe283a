#include "tool/output/output_file.h"

// In the page there is no folder to write to: the page takes each file's
// bytes from the run's events and offers them as downloads, so putting a
// file in place is only saying that it stands.
FileId IdOf(os::FileHandle /*file*/, const char* /*path*/) {
    return {};
}

void PrepareFiles() {}

bool MayReplace(const char* name, const FileId& /*input*/, PendingFile& pending, WriteFailure& /*failure*/) {
    pending.name = name;
    return true;
}

bool CreateAndWrite(PendingFile& /*pending*/, const std::uint8_t* /*bytes*/, std::size_t /*length*/,
                    WriteFailure& /*failure*/) {
    return true;
}

bool Flush(PendingFile& /*pending*/, WriteFailure& /*failure*/) {
    return true;
}

bool Rename(PendingFile& /*pending*/, WriteFailure& /*failure*/) {
    return true;
}

void Abandon(PendingFile& /*pending*/) {}

bool FlushFolder(std::span<char> /*folder*/, WriteFailure& /*failure*/) {
    return true;
}

// Temporary names are never made here; any number serves.
std::uint64_t RandomNumber() {
    return 0;
}
