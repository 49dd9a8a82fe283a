#include "tool/output/output_file.h"

// In the page there is no folder to write to: the page takes each file's
// bytes from the run's events and offers them as downloads, so putting a
// file in place is only saying that it stands.
void PrepareOutputs() {}

bool CreatePending(const char* name, PendingFile& pending) {
    pending.name = name;
    return true;
}

bool CommitPending(PendingFile& /*pending*/, const std::uint8_t* /*bytes*/, std::size_t /*length*/) {
    return true;
}

void FlushOutputs() {}

// Temporary names are never made here; any number serves.
std::uint64_t RandomNumber() {
    return 0;
}
