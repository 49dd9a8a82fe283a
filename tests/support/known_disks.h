// Synthetic images laid out as the four known disks: the boot sector with
// its signature, the format track, and every track the recipes read, each
// sector filled with its own pattern. No real disk's contents.
#pragma once

#include <cstdint>

#include "support/d88_builder.h"

namespace d88test {

enum class KnownDisk { OriginalA, OriginalB, BackupA, BackupB };

inline constexpr KnownDisk kAllKnownDisks[] = {KnownDisk::OriginalA, KnownDisk::OriginalB, KnownDisk::BackupA,
                                               KnownDisk::BackupB};

// A short name for file names and traces: "original_a" and so on.
const char* DiskName(KnownDisk disk);

// `salt` gives another set of sector contents for the same layout.
Image MakeKnownDisk(KnownDisk disk, std::uint32_t salt = 0);

// The demo file: all four disks, in the order above, with their own contents.
inline constexpr std::uint32_t kDemoSalt = 2026;
Bytes MakeDemoFile();

// A Backup-format track: R 1 to 5 of 1,024 bytes (N 3), R 6 of 512 (N 2).
std::vector<Sector> BackupTrack(std::uint8_t c, std::uint8_t h, std::uint32_t seed);

}  // namespace d88test
