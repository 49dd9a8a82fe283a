// Writes a demo D88 file holding all four known disks, laid out as the real
// ones are but filled with made-up bytes, so d88cut can be tried without a
// disk of one's own.
#include <cstdio>
#include <exception>

#include "support/d88_builder.h"
#include "support/known_disks.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "Usage: %s OUTPUT.d88\n", argc > 0 ? argv[0] : "make_demo");
        return 1;
    }
    using namespace d88test;
    const Bytes file = MakeDemoFile();
    try {
        WriteFile(argv[1], file);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    std::printf("wrote %s: Original A, Original B, Backup A and Backup B, %zu bytes\n", argv[1], file.size());
    return 0;
}
