/*
 * Pairs damage to one track of a known disk with the files that should still come out. In each row
 * the first lambda alters the image; the second takes a set of files and drops or rewrites those
 * the damage reaches. Rewritten files hold zeros where data was lost, and the closing ranges mark
 * those bytes as half-open offsets into the file. The expected slices come from sectors the damage
 * leaves alone.
 */
#include "support/damage_cases.h"

namespace d88test {

Bytes Zeros(std::size_t size) {
    return Bytes(size, 0);
}

std::vector<DamageCase> DamageCases() {
    return {
        {"Original A: the track-9 sector bears C 4",
         KnownDisk::OriginalA,
         [](Image& d) { d.tracks[9][0].c = 4; },
         {"DRIVER", "MUS02", "MUS03", "MUS04"},
         3,
         [](Files f, const Image& d) {
             f.erase("MUS00");
             f.erase("MUS01");
             // MUS02 spans two tracks, 1,280 bytes from track 9 and 256 from track 10, so only its
             // front is lost.
             f["MUS02"] = Concat({Zeros(1280), d.Slice(10, 1, 0, 256)});
             return f;
         },
         Shortfall::SectorMissing,
         {{"MUS02", 0, 1280, Shortfall::SectorMissing}}},
        {"Original A: the track-10 sector holds 6,000 bytes",
         KnownDisk::OriginalA,
         [](Image& d) { d.tracks[10][0].data.resize(6000); },
         {"DRIVER", "MUS00", "MUS01", "MUS02", "MUS03", "MUS04"},
         1,
         [](Files f, const Image& d) {
             // The 256 bytes wanted open the sector and survive the cut to 6,000, yet zeros are
             // expected: the short sector gives this piece nothing.
             f["MUS02"] = Concat({d.Slice(9, 1, 4608, 5888), Zeros(256)});
             return f;
         },
         Shortfall::SectorShort,
         {{"MUS02", 1280, 1536, Shortfall::SectorShort}}},
        {"Original A: the track-10 sector holds 5,000 bytes",
         KnownDisk::OriginalA,
         [](Image& d) { d.tracks[10][0].data.resize(5000); },
         {"DRIVER", "MUS00", "MUS01", "MUS02", "MUS03"},
         2,
         [](Files f, const Image& d) {
             f.erase("MUS04");
             f["MUS02"] = Concat({d.Slice(9, 1, 4608, 5888), Zeros(256)});
             return f;
         },
         Shortfall::SectorShort,
         {{"MUS02", 1280, 1536, Shortfall::SectorShort}}},
        {"Original B: no track 8",
         KnownDisk::OriginalB,
         [](Image& d) { d.tracks.erase(8); },
         {"MUS07"},
         3,
         [](Files f, const Image& d) {
             // Only MUS07 reaches into track 9, so it alone survives: 768 lost bytes, then 1,280
             // good ones.
             f = {{"MUS07", Concat({Zeros(768), d.Slice(9, 1, 0, 1280)})}};
             return f;
         },
         Shortfall::SectorMissing,
         {{"MUS07", 0, 768, Shortfall::SectorMissing}}},
        {"Backup A: track 78 lacks sector 3",
         KnownDisk::BackupA,
         [](Image& d) { d.Remove(78, 3); },
         {"DRIVER", "MUS00", "MUS01", "MUS02", "MUS03", "MUS04"},
         1,
         [](Files f, const Image& d) {
             // Track 9 supplies 512 + 512 bytes here; the next 256 would come from track 78, which
             // puts the gap at 1,024.
             f["MUS02"] = Concat({d.Slice(9, 5, 512, 1024), d.Data(9, 6), Zeros(256), d.Slice(10, 1, 0, 256)});
             return f;
         },
         Shortfall::SectorMissing,
         {{"MUS02", 1024, 1280, Shortfall::SectorMissing}}},
        {"Backup A: track 2 holds R 9 in place of sector 3",
         KnownDisk::BackupA,
         [](Image& d) { d.tracks[2][2].r = 9; },
         {"DRIVER", "MUS00", "MUS01", "MUS02", "MUS03", "MUS04"},
         1,
         [](Files f, const Image& d) {
             // Changing R keeps six sectors on the track; with five the disk would not be
             // recognised. Sector 4 is lost along with sector 3, as the run ends at the gap.
             f["DRIVER"] = Concat({d.Data(2, 1), d.Data(2, 2), Zeros(2048)});
             return f;
         },
         Shortfall::SectorMissing,
         {{"DRIVER", 2048, 4096, Shortfall::SectorMissing}}},
        {"Backup A: track 10 sector 3 is short",
         KnownDisk::BackupA,
         [](Image& d) { d.tracks[10][2].data.resize(1000); },
         {"DRIVER", "MUS00", "MUS01", "MUS02", "MUS03", "MUS04"},
         1,
         [](Files f, const Image& d) {
             // The run of track 10 stops after sector 2: 1,792 bytes of the 5,120 asked.
             f["MUS03"] = Concat({d.Slice(10, 1, 256, 1024), d.Data(10, 2), Zeros(256)});
             // Sector 6 lies past the damaged one and still supplies the last 512 bytes.
             f["MUS04"] = Concat({Zeros(1536), d.Data(10, 6)});
             return f;
         },
         Shortfall::SectorShort,
         {{"MUS03", 1792, 2048, Shortfall::SectorShort}, {"MUS04", 0, 1536, Shortfall::SectorShort}}},
        {"Backup B: track 9 holds sector 1 but no sector 2",
         KnownDisk::BackupB,
         [](Image& d) { d.Remove(9, 2); },
         {"MUS05", "MUS06", "MUS07"},
         1,
         [](Files f, const Image& d) {
             // 512 + 256 + 1,024 good bytes put the gap at 1,792.
             f["MUS07"] = Concat({d.Data(8, 6), d.Slice(78, 3, 0, 256), d.Data(9, 1), Zeros(256)});
             return f;
         },
         Shortfall::SectorMissing,
         {{"MUS07", 1792, 2048, Shortfall::SectorMissing}}},
    };
}

}  // namespace d88test
