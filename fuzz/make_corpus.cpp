// Writes the seed corpus for both fuzz targets: the four known disks, a file
// holding them all, and truncated and corrupted variants of them.
#include <algorithm>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

#include "support/d88_builder.h"
#include "support/known_disks.h"

namespace {

using namespace d88test;

// The first `size` bytes, or all of them when there are fewer: min keeps the end iterator inside
// the buffer.
Bytes Head(const Bytes& bytes, std::size_t size) {
    return Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(std::min(size, bytes.size())));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "Usage: %s DIR\n", argc > 0 ? argv[0] : "make_corpus");
        return 1;
    }
    const std::filesystem::path dir = argv[1];
    // Building and writing both sit inside the try, so the first failure ends the run with status
    // 1; files written before it stay.
    try {
        std::filesystem::create_directories(dir);
        const auto put = [&](const std::string& name, const Bytes& bytes) { WriteFile(dir / (name + ".d88"), bytes); };
        for (KnownDisk disk : kAllKnownDisks) {
            const std::string name = DiskName(disk);
            const Image image = MakeKnownDisk(disk);
            const Bytes whole = image.Build();
            put(name, whole);
            put(name + "_half", Head(whole, whole.size() / 2));
            put(name + "_header_and_a_bit", Head(whole, 700));

            // Each variant starts from the intact image and changes one kind of field, so the
            // damage does not add up.
            Image no_track2 = image;
            no_track2.entries[2] = 0;
            Image beyond = image;
            // One past the image's length: for 1000 bytes the entry becomes 1001, which no track
            // in it can start at.
            beyond.entries[9] = static_cast<std::uint32_t>(whole.size()) + 1;
            Image zero_size = image;
            zero_size.disk_size = 0;
            Image counts_zero = image;
            Image huge_sizes = image;
            for (auto& [t, sectors] : counts_zero.tracks) {
                for (Sector& sector : sectors) {
                    sector.count = 0;
                }
            }
            for (auto& [t, sectors] : huge_sizes.tracks) {
                // Only the first sector of each track claims 65535 bytes, and its data is left as
                // it was. front() needs every listed track to have a sector.
                sectors.front().data_size = 0xFFFF;
            }
            // The changed image sits between two intact ones, so a reader has to get past it to
            // reach the third.
            put(name + "_no_track2", Concat({image.Build(), no_track2.Build(), whole}));
            put(name + "_track_beyond_disk", beyond.Build());
            put(name + "_disk_size_zero", zero_size.Build());
            put(name + "_counts_zero", counts_zero.Build());
            put(name + "_huge_data_sizes", huge_sizes.Build());
        }
        put("all_four", MakeDemoFile());
        // A file of no bytes at all, the shortest input there is.
        put("empty", {});
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
