// The plain floor the benchmark measures the tool against: the same tool,
// each file written at its step straight over its name, with no temporary
// file, no flush and no check. Linked in place of the output seam.
#include <fcntl.h>
#include <unistd.h>

#include "tool/output/outputs.h"

namespace {

constexpr mode_t kNewFileMode = 0666;

}  // namespace

void PrepareOutputs() {}

void NoteInput(os::FileHandle /*input*/) {}

bool MayWrite(KeptFiles& kept, std::size_t slot, const char* name, WriteFailure& /*failure*/) {
    kept.files[slot].name = name;
    return true;
}

KeptCopy KeepFile(KeptFiles& kept, std::size_t slot, std::span<std::uint8_t> /*room*/,
                  std::span<const std::uint8_t> bytes, int image, bool /*zeros*/) {
    const int fd = open(kept.files[slot].name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, kNewFileMode);
    if (fd >= 0) {
        const ssize_t written = write(fd, bytes.data(), bytes.size());
        static_cast<void>(written);  // the floor counts the calls, not their outcome
        close(fd);
    }
    return {.image = image, .why = Standing::Later};
}

bool CommitOutputs(KeptFiles& /*kept*/, RunEvents& /*events*/) {
    return true;
}
