// Writes the two files the benchmark compares: the four known disks once
// (4 images) and sixteen times over (64 images), each with its own contents.
#include <cstdio>
#include <exception>
#include <string>

#include "support/d88_builder.h"
#include "support/known_disks.h"

namespace {

using namespace d88test;

Bytes Groups(int groups) {
    Bytes file;
    std::uint32_t salt = 0;
    for (int g = 0; g < groups; ++g) {
        for (KnownDisk disk : kAllKnownDisks) {
            file = Concat({file, MakeKnownDisk(disk, ++salt).Build()});
        }
    }
    return file;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "Usage: %s DIR\n", argc > 0 ? argv[0] : "make_bench_files");
        return 1;
    }
    const std::string dir = argv[1];
    try {
        WriteFile(dir + "/images4.d88", Groups(1));
        WriteFile(dir + "/images64.d88", Groups(16));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
