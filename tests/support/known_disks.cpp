/*
 * Builds disk images in memory from a disk kind and a salt. MakeKnownDisk chooses the tracks for
 * the kind and derives a seed for each, and the track helpers turn that seed into pattern-filled
 * sectors. No state is kept between calls, so the same kind and salt give the same seeds.
 * MakeDemoFile serialises one image per kind and joins them end to end.
 */
#include "support/known_disks.h"

#include <algorithm>
#include <string_view>

namespace d88test {

namespace {

constexpr std::size_t kBootSize = 256;
constexpr std::size_t kOriginalSectorSize = 8192;
// Must match the size above: a sector holds 128 << N bytes, and 128 << 6 is 8192.
constexpr std::uint8_t kOriginalSizeCode = 6;

std::uint32_t Seed(KnownDisk disk, std::uint32_t salt, int t, int r) {
    // The multipliers keep seeds apart: the highest track used, 78, with sector 6 adds 2424, below
    // the 10007 between disks. OriginalB, salt 0, track 2 gives 10007 + 62 = 10069.
    return salt * 100003U + static_cast<std::uint32_t>(disk) * 10007U + static_cast<std::uint32_t>(t) * 31U +
           static_cast<std::uint32_t>(r);
}

std::vector<Sector> BootTrack(std::uint32_t seed, std::size_t at, std::string_view signature) {
    Sector boot{.c = 0, .h = 0, .r = 1, .n = 1, .data = Pattern(seed, kBootSize)};
    // Overwrites the pattern, so it must follow the fill; at plus the signature's length must stay
    // within the sector, as nothing checks it. "V2-MODE" at 34 covers bytes 34 to 40.
    std::copy(signature.begin(), signature.end(), boot.data.begin() + static_cast<std::ptrdiff_t>(at));
    return {boot};
}

std::vector<Sector> OriginalTrack(std::uint8_t c, std::uint8_t h, std::uint32_t seed) {
    return {Sector{.c = c, .h = h, .r = 1, .n = kOriginalSizeCode, .data = Pattern(seed, kOriginalSectorSize)}};
}

}  // namespace

std::vector<Sector> BackupTrack(std::uint8_t c, std::uint8_t h, std::uint32_t seed) {
    std::vector<Sector> sectors;
    for (std::uint8_t r = 1; r <= 5; ++r) {
        // Adding R gives each sector its own seed, still short of the next track's, 31 higher.
        sectors.push_back({.c = c, .h = h, .r = r, .n = 3, .data = Pattern(seed + r, 1024)});
    }
    sectors.push_back({.c = c, .h = h, .r = 6, .n = 2, .data = Pattern(seed + 6, 512)});
    return sectors;
}

const char* DiskName(KnownDisk disk) {
    switch (disk) {
    case KnownDisk::OriginalA:
        return "original_a";
    case KnownDisk::OriginalB:
        return "original_b";
    case KnownDisk::BackupA:
        return "backup_a";
    case KnownDisk::BackupB:
        return "backup_b";
    }
    // Reached only by a value outside the enumerators.
    return "disk";
}

Image MakeKnownDisk(KnownDisk disk, std::uint32_t salt) {
    const auto seed = [&](int t, int r = 0) { return Seed(disk, salt, t, r); };
    Image image;
    image.media_type = 0x20;
    switch (disk) {
    case KnownDisk::OriginalA:
        image.name = "ORIGINAL A";
        image.tracks[0] = BootTrack(seed(0), 34, "V2-MODE");
        image.tracks[2] = OriginalTrack(2, 0, seed(2));
        image.tracks[9] = OriginalTrack(9, 1, seed(9));
        image.tracks[10] = OriginalTrack(5, 0, seed(10));
        break;
    case KnownDisk::OriginalB:
        image.name = "ORIGINAL B";
        image.tracks[0] = BootTrack(seed(0), 35, "B-DISK");
        image.tracks[2] = OriginalTrack(1, 0, seed(2));
        image.tracks[8] = OriginalTrack(4, 0, seed(8));
        image.tracks[9] = OriginalTrack(4, 1, seed(9));
        break;
    case KnownDisk::BackupA:
        image.name = "BACKUP A";
        image.tracks[0] = BootTrack(seed(0), 34, "V2-MODE");
        image.tracks[2] = BackupTrack(1, 0, seed(2));
        image.tracks[9] = BackupTrack(4, 1, seed(9));
        image.tracks[10] = BackupTrack(5, 0, seed(10));
        // The index is 2 * C + H: 2 * 39 + 0 = 78.
        image.tracks[78] = BackupTrack(39, 0, seed(78));
        break;
    case KnownDisk::BackupB:
        image.name = "BACKUP B";
        image.tracks[0] = BootTrack(seed(0), 35, "B-DISK");
        image.tracks[2] = BackupTrack(1, 0, seed(2));
        image.tracks[8] = BackupTrack(4, 0, seed(8));
        image.tracks[9] = BackupTrack(4, 1, seed(9));
        image.tracks[78] = BackupTrack(39, 0, seed(78));
        break;
    }
    return image;
}

Bytes MakeDemoFile() {
    Bytes file;
    for (KnownDisk disk : kAllKnownDisks) {
        // Appends, so the array's order is the order in the file.
        file = Concat({file, MakeKnownDisk(disk, kDemoSalt).Build()});
    }
    return file;
}

}  // namespace d88test
