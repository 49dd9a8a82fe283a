// D88Reader on files built by the fixture builder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "d88/d88_reader.h"
#include "fixtures/d88_builder.h"
#include "support/faults.h"
#include "support/sandbox.h"

namespace d88test {
namespace {

namespace fs = std::filesystem;

class ReaderTest : public ::testing::Test {
protected:
    void Load(const Buffer& file) { ASSERT_TRUE(reader.Open(Utf8(box.WriteImage(file)).c_str())); }
    void LoadAndSelect(const Image& image) {
        Load(image.Build());
        ASSERT_TRUE(reader.SelectImage(0));
    }
    Buffer Read(int t, int c, int h, int r, int n, std::size_t limit) {
        Buffer dest(limit + 16, 0xEE);
        const std::size_t got = reader.ReadSector(t, c, h, r, n, dest.data(), limit);
        EXPECT_TRUE(std::all_of(dest.begin() + static_cast<std::ptrdiff_t>(limit), dest.end(), [](std::uint8_t b) {
            return b == 0xEE;
        })) << "wrote past its limit";
        dest.resize(got);
        return dest;
    }

    Sandbox box;
    D88Reader reader;
};

Image Named(const std::string& name) {
    Image image;
    image.name = name;
    return image;
}

Buffer Zeros(std::size_t size) {
    return Buffer(size, 0);
}

Sector MakeSector(int c, int h, int r, int n, std::size_t size) {
    const auto byte = [](int v) { return static_cast<std::uint8_t>(v); };
    return {.c = byte(c),
            .h = byte(h),
            .r = byte(r),
            .n = byte(n),
            .data = Pattern(static_cast<std::uint32_t>(c * 1000 + h * 100 + r), size)};
}

// --- Indexing and selection -------------------------------------------------

TEST_F(ReaderTest, EmptyFileOpensWithNoImages) {
    Load({});
    EXPECT_EQ(reader.ImageCount(), 0);
    EXPECT_FALSE(reader.SelectImage(0));
}

TEST_F(ReaderTest, StrayTailShorterThanHeaderIsNoImage) {
    Image first = Named("FIRST");
    first.tracks[2] = {MakeSector(1, 0, 1, 3, 300)};
    Load(Concat({first.Build(), Named("SECOND").Build(), Buffer(687, 0x41)}));
    EXPECT_EQ(reader.ImageCount(), 2);
    ASSERT_TRUE(reader.SelectImage(1));
    EXPECT_STREQ(reader.ImageName(), "SECOND");  // found at the first image's disk size
    ASSERT_TRUE(reader.SelectImage(0));
    EXPECT_STREQ(reader.ImageName(), "FIRST");
}

TEST_F(ReaderTest, IndexesAtMost64Images) {
    Buffer file;
    for (int i = 0; i < 70; ++i) {
        const Buffer image = Named("IMG" + std::to_string(i)).Build();
        file.insert(file.end(), image.begin(), image.end());
    }
    Load(file);
    EXPECT_EQ(reader.ImageCount(), 64);
    ASSERT_TRUE(reader.SelectImage(63));
    EXPECT_STREQ(reader.ImageName(), "IMG63");
    EXPECT_FALSE(reader.SelectImage(64));
}

TEST_F(ReaderTest, DiskSizeZeroIndexes64ImagesAtOffsetZero) {
    Image first = Named("ZERO");
    first.disk_size = 0;
    Load(Concat({first.Build(), Named("NEVER").Build()}));
    EXPECT_EQ(reader.ImageCount(), 64);
    ASSERT_TRUE(reader.SelectImage(63));
    EXPECT_STREQ(reader.ImageName(), "ZERO");
}

TEST_F(ReaderTest, DiskSizesAddingPast4GiBDoNotWrap) {
    // In 32 bits the third image would start at 0 again and the first be
    // indexed over and over; in 64 bits it lies past the end of the file.
    Image second = Named("SECOND");
    second.disk_size = 0x100000000ULL - 688U;
    Load(Concat({Named("FIRST").Build(), second.Build()}));
    EXPECT_EQ(reader.ImageCount(), 2);
}

TEST_F(ReaderTest, SelectionLoadsNameAndMediaType) {
    EXPECT_EQ(reader.MediaType(), -1);
    EXPECT_STREQ(reader.ImageName(), "");
    Image image = Named("ABCDEFGHIJKLMNOPQ");  // 17 bytes: only 16 are the name
    image.media_type = 0x20;
    Image second = Named("TWO");
    second.media_type = 0xFF;
    Load(Concat({image.Build(), second.Build()}));
    ASSERT_TRUE(reader.SelectImage(0));
    EXPECT_STREQ(reader.ImageName(), "ABCDEFGHIJKLMNOP");
    EXPECT_EQ(reader.MediaType(), 0x20);
    ASSERT_TRUE(reader.SelectImage(1));
    EXPECT_STREQ(reader.ImageName(), "TWO");  // nothing left over from the longer name
    EXPECT_EQ(reader.MediaType(), 0xFF);
}

TEST_F(ReaderTest, RefusedSelectionClearsTheSelected) {
    Image image = Named("DISK");
    image.tracks[2] = {MakeSector(1, 0, 1, 3, 1024)};
    Load(image.Build());
    ASSERT_TRUE(reader.SelectImage(0));
    EXPECT_FALSE(reader.SelectImage(1));
    EXPECT_FALSE(reader.SelectImage(-1));
    EXPECT_EQ(reader.MediaType(), -1);
    EXPECT_STREQ(reader.ImageName(), "");
    // Nothing of the old selection is read any more.
    Buffer ids(4);
    EXPECT_EQ(reader.ListSectorIds(2, ids.data(), ids.size()), 0U);
    EXPECT_TRUE(Read(2, 1, 0, 1, 3, 1024).empty());
    Buffer run(1024);
    EXPECT_EQ(reader.ReadSectors(2, 1, 0, 1, 3, run.data(), run.size()).chunks[0].end, ChunkEnd::Absent);
}

TEST_F(ReaderTest, OpenFailsForMissingFileAndDirectory) {
    EXPECT_FALSE(reader.Open(Utf8(box.Work() / "missing.d88").c_str()));
    EXPECT_FALSE(reader.Open(Utf8(box.Work()).c_str()));
    EXPECT_EQ(reader.ImageCount(), 0);
    EXPECT_FALSE(reader.SelectImage(0));
}

TEST_F(ReaderTest, ClosingResetsFileCountAndMediaTypeButKeepsName) {
    Image image = Named("KEPT");
    image.tracks[2] = {MakeSector(1, 0, 1, 3, 64)};
    LoadAndSelect(image);
    EXPECT_TRUE(reader.Open(nullptr));
    EXPECT_EQ(reader.ImageCount(), 0);
    EXPECT_EQ(reader.MediaType(), -1);
    EXPECT_STREQ(reader.ImageName(), "KEPT");
    EXPECT_FALSE(reader.SelectImage(0));
    EXPECT_TRUE(Read(2, 1, 0, 1, 3, 64).empty());  // no file, no sector
    EXPECT_TRUE(reader.Open(nullptr));             // closing twice only resets
}

// --- Reading one sector -----------------------------------------------------

TEST_F(ReaderTest, ReadSectorPlacesAtMostItsLimit) {
    Image image;
    image.tracks[4] = {MakeSector(2, 0, 1, 3, 1024)};
    LoadAndSelect(image);
    EXPECT_EQ(Read(4, 2, 0, 1, 3, 100), image.Slice(4, 1, 0, 100));
    EXPECT_EQ(Read(4, 2, 0, 1, 3, 4000), image.Data(4, 1));  // the data size, not the limit
}

TEST_F(ReaderTest, ReadSectorFindsByAllFourIdBytesInAnyStoredOrder) {
    Image image;
    image.tracks[3] = {MakeSector(1, 1, 3, 2, 512), MakeSector(1, 1, 1, 2, 512), MakeSector(1, 1, 2, 3, 1024)};
    LoadAndSelect(image);
    EXPECT_EQ(Read(3, 1, 1, 1, 2, 512), image.Data(3, 1));
    EXPECT_EQ(Read(3, 1, 1, 2, 3, 1024), image.Data(3, 2));
    EXPECT_TRUE(Read(3, 1, 1, 2, 2, 512).empty());  // R 2 exists, but not with N 2
    EXPECT_TRUE(Read(3, 2, 1, 1, 2, 512).empty());  // wrong C
    EXPECT_TRUE(Read(3, 1, 0, 1, 2, 512).empty());  // wrong H
}

TEST_F(ReaderTest, ReadSectorScanEndsAtTheHeadersSectorCount) {
    Image image;
    image.tracks[5] = {MakeSector(0, 0, 1, 1, 256), MakeSector(0, 0, 2, 1, 256), MakeSector(0, 0, 3, 1, 256)};
    image.tracks[5][0].count = 2;  // the count is taken afresh from each header
    image.tracks[5][1].count = 2;
    image.tracks[6] = {MakeSector(0, 0, 1, 1, 256), MakeSector(0, 0, 2, 1, 256)};
    image.tracks[6][0].count = 0;
    image.tracks[7] = {MakeSector(0, 0, 1, 1, 256)};
    image.tracks[7][0].data_size = 0;
    LoadAndSelect(image);
    EXPECT_EQ(Read(5, 0, 0, 2, 1, 256), image.Data(5, 2));
    EXPECT_TRUE(Read(5, 0, 0, 3, 1, 256).empty());
    EXPECT_TRUE(Read(6, 0, 0, 2, 1, 256).empty());  // a count of 0 ends the scan at once
    EXPECT_TRUE(Read(7, 0, 0, 1, 1, 256).empty());  // no data: nothing to read
}

TEST_F(ReaderTest, TruncatedFileYieldsOnlyBytesThatArrived) {
    Image image;
    image.tracks[2] = {MakeSector(1, 0, 1, 3, 1024), MakeSector(1, 0, 2, 3, 1024)};
    const Buffer whole = image.Build();
    const std::size_t second_data = whole.size() - 1024;
    // Cut 300 bytes into the second sector's data, then inside its header.
    Load(Buffer(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(second_data + 300)));
    ASSERT_TRUE(reader.SelectImage(0));
    EXPECT_EQ(Read(2, 1, 0, 2, 3, 1024), image.Slice(2, 2, 0, 300));
    Buffer ids(24);
    EXPECT_EQ(reader.ListSectorIds(2, ids.data(), ids.size()), 8U);

    Load(Buffer(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(second_data - 6)));
    ASSERT_TRUE(reader.SelectImage(0));
    EXPECT_TRUE(Read(2, 1, 0, 2, 3, 1024).empty());
    EXPECT_EQ(reader.ListSectorIds(2, ids.data(), ids.size()), 4U);  // the records listed so far
    EXPECT_EQ(Read(2, 1, 0, 1, 3, 1024), image.Data(2, 1));
}

TEST_F(ReaderTest, TrackLargerThanOneReadIsSearchedToItsEnd) {
    Image image;
    // Twelve sectors of 8 KiB, then R 1 after a stretch of 5,000 empty records
    // on the next track: both far more than one read brings in.
    for (int r = 1; r <= 12; ++r) {
        image.tracks[2].push_back(MakeSector(1, 0, r, 6, 8192));
    }
    for (int k = 0; k < 5000; ++k) {
        image.tracks[3].push_back(MakeSector(9, 9, 9, 9, 0));
    }
    image.tracks[3].push_back(MakeSector(1, 1, 1, 3, 1024));
    LoadAndSelect(image);
    ASSERT_GT(image.Build().size(), 2 * D88Reader::kWindowSize);
    for (int r : {12, 8, 1, 7}) {  // R 8's data crosses the end of the first read
        SCOPED_TRACE(r);
        EXPECT_EQ(Read(2, 1, 0, r, 6, 8192), image.Data(2, r));
    }
    EXPECT_EQ(Read(3, 1, 1, 1, 3, 1024), image.Data(3, 1));
}

TEST_F(ReaderTest, TrackReadForOneImageIsNeverServedForAnother) {
    // The same layout in both images, with different bytes.
    Image first;
    first.tracks[2] = {MakeSector(1, 0, 1, 3, 1024), MakeSector(1, 0, 2, 3, 1024)};
    Image second = first;
    for (Sector& sector : second.tracks[2]) {
        sector.data = Pattern(77, sector.data.size());
    }
    Load(Concat({first.Build(), second.Build()}));
    for (int index : {0, 1, 0, 1}) {
        SCOPED_TRACE(index);
        const Image& image = index == 0 ? first : second;
        ASSERT_TRUE(reader.SelectImage(index));
        EXPECT_EQ(Read(2, 1, 0, 2, 3, 1024), image.Data(2, 2));
        EXPECT_EQ(Read(2, 1, 0, 1, 3, 1024), image.Data(2, 1));
    }
}

// --- A file that fails, and reads that are never made -----------------------

TEST_F(ReaderTest, FileShorterThanAtOpenHasFailedAnAbsentSectorHasNot) {
    Image image;
    image.tracks[2] = {MakeSector(1, 0, 1, 3, 1024)};
    image.tracks[3] = {MakeSector(1, 1, 1, 6, 60000)};  // two of these are more than one read
    image.tracks[4] = {MakeSector(2, 0, 1, 6, 60000)};
    image.tracks[5] = {MakeSector(2, 1, 1, 3, 1024)};
    LoadAndSelect(image);
    EXPECT_TRUE(Read(2, 1, 0, 9, 3, 1024).empty());
    EXPECT_TRUE(Read(9, 4, 1, 1, 3, 1024).empty());
    EXPECT_FALSE(reader.Failed());
    fs::resize_file(box.Inputs() / "disk.d88", image.Build().size() - 512);
    EXPECT_TRUE(Read(5, 2, 1, 1, 3, 1024).empty());
    EXPECT_TRUE(reader.Failed());
    // Once failed, nothing is read, not even what was read before.
    EXPECT_TRUE(Read(2, 1, 0, 1, 3, 1024).empty());
    Buffer ids(4);
    EXPECT_EQ(reader.ListSectorIds(2, ids.data(), ids.size()), 0U);
    Load(image.Build());  // a new file starts afresh
    EXPECT_FALSE(reader.Failed());
}

TEST_F(ReaderTest, ReadsOnlyWhatItDoesNotHoldAndNothingPastTheEnd) {
    if (!Sandbox::HasFaults()) {
        GTEST_SKIP() << "the reads cannot be counted here";
    }
    Image first = Named("FIRST");
    first.tracks[2] = {MakeSector(1, 0, 1, 3, 1024)};
    Image second = Named("SECOND");
    second.tracks[2] = {MakeSector(1, 0, 1, 3, 512)};
    second.entries[3] = 0xA0000000U;  // 2.5 GiB on, inside the disk size but past the file's end
    second.disk_size = 0xC0000000U;   // the next image would be 3 GiB on
    faults::PlanReads({});
    Load(Concat({first.Build(), second.Build()}));
    EXPECT_EQ(reader.ImageCount(), 2);
    for (int index : {0, 1, 0, 1}) {
        ASSERT_TRUE(reader.SelectImage(index));
        EXPECT_EQ(Read(2, 1, 0, 1, 3, 1024), (index == 0 ? first : second).Data(2, 1));
    }
    EXPECT_TRUE(Read(3, 1, 1, 1, 3, 1024).empty());
    EXPECT_FALSE(reader.Failed());
    EXPECT_EQ(faults::ReadsSeen(), 1U);  // the whole file, once
}

// --- Usable tracks ----------------------------------------------------------

struct TrackCase {
    const char* name;
    int t;
    bool usable;
};

TEST_F(ReaderTest, OnlyTracksInsideTheImageAreUsable) {
    Image image;
    image.tracks[1] = {MakeSector(0, 1, 1, 3, 1024)};
    const std::uint32_t end = static_cast<std::uint32_t>(image.Build().size());
    image.tracks[3] = {MakeSector(1, 1, 1, 3, 1024)};  // lies just at the disk size
    image.disk_size = end;
    image.entries[4] = end + 1;  // beyond the disk size
    image.entries[5] = 0;
    LoadAndSelect(image);
    const TrackCase cases[] = {
        {"inside", 1, true},   {"at the disk size", 3, true}, {"beyond the disk size", 4, false},
        {"entry 0", 5, false}, {"negative index", -1, false}, {"index 164", 164, false},
    };
    for (const TrackCase& c : cases) {
        SCOPED_TRACE(c.name);
        const int cyl = c.t / 2;
        Buffer dest(8192, 0);
        EXPECT_EQ(reader.ReadSector(c.t, cyl, 1, 1, 3, dest.data(), 1024) != 0, c.usable);
        EXPECT_EQ(reader.ReadSectors(c.t, cyl, 1, 1, 3, dest.data(), 1024).Whole(), c.usable);
        EXPECT_EQ(reader.ListSectorIds(c.t, dest.data(), 24) != 0, c.usable);
    }
}

// --- Run reads --------------------------------------------------------------

class RunReadTest : public ReaderTest {
protected:
    // Tracks 4 to 7 in the Backup layout: R 1-5 of N 3, R 6 of N 2.
    void SetUp() override {
        for (int t = 4; t <= 7; ++t) {
            for (int r = 1; r <= 5; ++r) {
                image.tracks[t].push_back(MakeSector(t / 2, t % 2, r, 3, 1024));
            }
            image.tracks[t].push_back(MakeSector(t / 2, t % 2, 6, 2, 512));
        }
        image.tracks[8] = {MakeSector(4, 0, 1, 6, 8192)};
        image.tracks[9] = {MakeSector(4, 1, 1, 6, 8192)};
        LoadAndSelect(image);
    }
    Buffer Run(int t, int c, int h, int r, int n, std::size_t total) {
        Buffer dest(total, 0xEE);
        reader.ReadSectors(t, c, h, r, n, dest.data(), total);
        return dest;
    }
    Image image;
};

TEST_F(RunReadTest, ReadsConsecutiveSectorsOfOneTrack) {
    reader.SetSectorRange(1, 5);
    EXPECT_EQ(Run(4, 2, 0, 1, 3, 5120),
              Concat({image.Data(4, 1), image.Data(4, 2), image.Data(4, 3), image.Data(4, 4), image.Data(4, 5)}));
}

TEST_F(RunReadTest, MovesFromHead0ToHead1ThenToTheNextCylinder) {
    reader.SetSectorRange(1, 5);
    EXPECT_EQ(Run(4, 2, 0, 5, 3, 2048), Concat({image.Data(4, 5), image.Data(5, 1)}));           // h 0 -> 1, c kept
    EXPECT_EQ(Run(5, 2, 1, 5, 3, 1536), Concat({image.Data(5, 5), image.Slice(6, 1, 0, 512)}));  // h 1 -> 0, c + 1
}

TEST_F(RunReadTest, LastChunkShrinksToWhatRemains) {
    reader.SetSectorRange(1, 1);
    EXPECT_EQ(Run(8, 4, 0, 1, 6, 4608), image.Slice(8, 1, 0, 4608));
    EXPECT_EQ(Run(8, 4, 0, 1, 6, 8192 + 100), Concat({image.Data(8, 1), image.Slice(9, 1, 0, 100)}));
    EXPECT_EQ(Run(4, 2, 0, 3, 3, 512), image.Slice(4, 3, 0, 512));
}

TEST_F(RunReadTest, GoesOnPastAnAbsentSectorWithZerosInItsPlace) {
    reader.SetSectorRange(1, 16);
    // R 6 has N 2, so a run of N 3 finds no R 6 to 8 after R 5: zeros for them.
    EXPECT_EQ(Run(4, 2, 0, 1, 3, 8192), Concat({image.Data(4, 1), image.Data(4, 2), image.Data(4, 3), image.Data(4, 4),
                                                image.Data(4, 5), Zeros(3072)}));
    EXPECT_EQ(Run(4, 2, 0, 6, 3, 1024), Zeros(1024));
    reader.SetSectorRange(6, 6);
    EXPECT_EQ(Run(4, 2, 0, 6, 2, 1024), Concat({image.Data(4, 6), image.Data(5, 6)}));
    EXPECT_EQ(Run(6, 3, 0, 6, 2, 2048), Concat({image.Data(6, 6), image.Data(7, 6), Zeros(1024)}));  // no track 8 R 6
}

struct ChunkSeen {
    ChunkEnd end;
    std::size_t held;
    bool operator==(const ChunkSeen&) const = default;
};

std::vector<ChunkSeen> Seen(const D88Reader::RunRead& run) {
    std::vector<ChunkSeen> seen;
    for (std::size_t i = 0; i < run.count; ++i) {
        seen.push_back({run.chunks[i].end, run.chunks[i].held});
    }
    return seen;
}

struct RunEndCase {
    const char* name;
    int t;
    int c;
    int h;
    int r;
    std::size_t total;
    std::vector<ChunkSeen> chunks;
};

// Each chunk of a run says how it ended: whole, short by how much (the
// sector holds less, or the file ends in the middle of its data), or
// absent (or on a track that is not usable); the run goes on after each.
TEST_F(ReaderTest, EachChunkTellsHowItEnded) {
    Image image;
    image.tracks[2] = {MakeSector(1, 0, 1, 3, 1024), MakeSector(1, 0, 2, 3, 600), MakeSector(1, 0, 4, 3, 1024)};
    image.tracks[3] = {MakeSector(1, 1, 1, 3, 1024)};
    const Buffer whole = image.Build();
    Load(Buffer(whole.begin(), whole.end() - 500));
    ASSERT_TRUE(reader.SelectImage(0));
    reader.SetSectorRange(1, 16);
    using End = ChunkEnd;
    const RunEndCase cases[] = {
        {"whole, the last chunk no more than the short sector holds",
         2,
         1,
         0,
         1,
         1624,
         {{End::Whole, 1024}, {End::Whole, 600}}},
        {"short sector", 2, 1, 0, 1, 2048, {{End::Whole, 1024}, {End::Short, 600}}},
        {"absent sector", 2, 1, 0, 3, 1024, {{End::Absent, 0}}},
        {"past a short and an absent sector",
         2,
         1,
         0,
         2,
         3072,
         {{End::Short, 600}, {End::Absent, 0}, {End::Whole, 1024}}},
        {"track that is not usable", 9, 4, 1, 1, 1024, {{End::Absent, 0}}},
        {"data cut off by the end of the file", 3, 1, 1, 1, 1024, {{End::Short, 524}}},
    };
    for (const RunEndCase& c : cases) {
        SCOPED_TRACE(c.name);
        Buffer dest(c.total, 0xEE);
        EXPECT_EQ(Seen(reader.ReadSectors(c.t, c.c, c.h, c.r, 3, dest.data(), c.total)), c.chunks);
    }
    Buffer dest(3072, 0xEE);
    reader.ReadSectors(2, 1, 0, 2, 3, dest.data(), dest.size());
    EXPECT_EQ(dest, Concat({image.Data(2, 2), Zeros(424), Zeros(1024), image.Data(2, 4)}));
    EXPECT_FALSE(reader.Failed());
}

struct MarksCase {
    const char* name;
    std::vector<Sector> track;
    SectorMarks marks;
};

// What a record says of its sector is told as it is stored; the first of
// several records of one ID is the one read.
TEST_F(ReaderTest, ChunkCarriesItsRecordsMarks) {
    Sector plain = MakeSector(1, 0, 1, 3, 1024);
    Sector crc = plain;
    crc.status = d88layout::kStatusDataCrcError;
    Sector deleted = plain;
    deleted.deleted = 0x10;
    deleted.status = d88layout::kStatusDeletedData;
    Sector longer = MakeSector(1, 0, 1, 3, 1100);
    Sector other = MakeSector(1, 0, 1, 3, 1024);
    other.data[5] ^= 0xFF;
    Sector padded = plain;  // its first bytes the same, and more of them
    padded.data.resize(1100, 0);
    const Sector r2 = MakeSector(1, 0, 2, 3, 1024);
    const MarksCase cases[] = {
        {"normal", {plain, r2}, {.status = 0, .data_size = 1024, .copies = 1}},
        {"data CRC error", {crc}, {.status = 0xB0, .data_size = 1024, .copies = 1}},
        {"deleted data", {deleted}, {.status = 0x10, .deleted = true, .data_size = 1024, .copies = 1}},
        {"data size beside its size code", {longer}, {.data_size = 1100, .size_differs = true, .copies = 1}},
        {"stored twice, the same", {plain, r2, plain}, {.data_size = 1024, .copies = 2}},
        {"stored twice, differing", {plain, other, r2}, {.data_size = 1024, .copies = 2, .copies_differ = true}},
        {"stored twice, one longer", {plain, padded}, {.data_size = 1024, .copies = 2, .copies_differ = true}},
    };
    for (const MarksCase& c : cases) {
        SCOPED_TRACE(c.name);
        Image image;
        image.tracks[2] = c.track;
        LoadAndSelect(image);
        reader.SetSectorRange(1, 1);
        Buffer dest(1024);
        const D88Reader::RunRead run = reader.ReadSectors(2, 1, 0, 1, 3, dest.data(), dest.size());
        ASSERT_EQ(run.count, 1U);
        const SectorMarks& m = run.chunks[0].marks;
        EXPECT_EQ(m.status, c.marks.status);
        EXPECT_EQ(m.deleted, c.marks.deleted);
        EXPECT_EQ(m.data_size, c.marks.data_size);
        EXPECT_EQ(m.size_differs, c.marks.size_differs);
        EXPECT_EQ(m.copies, c.marks.copies);
        EXPECT_EQ(m.copies_differ, c.marks.copies_differ);
        EXPECT_EQ(dest, Buffer(c.track[0].data.begin(), c.track[0].data.begin() + 1024));
    }
}

TEST_F(RunReadTest, SkippedBytesAreFoundButNotPlaced) {
    reader.SetSectorRange(1, 5);
    const Buffer whole = Run(4, 2, 0, 1, 3, 3072);
    for (std::size_t skip : {0U, 100U, 1024U, 2500U, 3072U}) {
        SCOPED_TRACE(skip);
        Buffer dest(3072 - skip, 0xEE);
        EXPECT_TRUE(reader.ReadSectors(4, 2, 0, 1, 3, dest.data(), 3072, skip).Whole());
        EXPECT_EQ(dest, Buffer(whole.begin() + static_cast<std::ptrdiff_t>(skip), whole.end()));
    }
    // A chunk absent past what is skipped leaves zeros.
    Buffer dest(1024, 0xEE);
    const D88Reader::RunRead run = reader.ReadSectors(7, 3, 1, 4, 3, dest.data(), 4096, 3072);  // no track 8 R 1 of N 3
    EXPECT_EQ(Seen(run),
              (std::vector<ChunkSeen>{
                  {ChunkEnd::Whole, 1024}, {ChunkEnd::Whole, 1024}, {ChunkEnd::Absent, 0}, {ChunkEnd::Absent, 0}}));
    EXPECT_EQ(dest, Zeros(1024));
}

// Bytes past `keep` are found, and their chunks told, but nothing lands
// there: the room past what is kept keeps what it held.
TEST_F(RunReadTest, BytesPastWhatIsKeptAreFoundButNotPlaced) {
    reader.SetSectorRange(1, 5);
    const Buffer whole = Run(4, 2, 0, 1, 3, 3072);
    for (std::size_t keep : {0U, 100U, 1024U, 2500U, 3072U}) {
        SCOPED_TRACE(keep);
        Buffer dest(3072 - 100, 0xEE);
        EXPECT_TRUE(reader.ReadSectors(4, 2, 0, 1, 3, dest.data(), 3072, 100, keep).Whole());
        const auto placed = static_cast<std::ptrdiff_t>(std::max<std::size_t>(keep, 100) - 100);
        EXPECT_EQ(Buffer(dest.begin(), dest.begin() + placed),
                  Buffer(whole.begin() + 100, whole.begin() + 100 + placed));
        EXPECT_EQ(Buffer(dest.begin() + placed, dest.end()),
                  Buffer(dest.size() - static_cast<std::size_t>(placed), 0xEE));
    }
    // An absent chunk before what is kept leaves zeros there, one past it
    // is told all the same.
    Buffer dest(4096, 0xEE);
    const D88Reader::RunRead run = reader.ReadSectors(7, 3, 1, 4, 3, dest.data(), 4096, 0, 2560);  // no track 8 R 1
    EXPECT_EQ(Seen(run),
              (std::vector<ChunkSeen>{
                  {ChunkEnd::Whole, 1024}, {ChunkEnd::Whole, 1024}, {ChunkEnd::Absent, 0}, {ChunkEnd::Absent, 0}}));
    EXPECT_EQ(Buffer(dest.begin(), dest.begin() + 2048), Concat({image.Data(7, 4), image.Data(7, 5)}));
    EXPECT_EQ(Buffer(dest.begin() + 2048, dest.begin() + 2560), Zeros(512));
    EXPECT_EQ(Buffer(dest.begin() + 2560, dest.end()), Buffer(1536, 0xEE));
}

// A run longer than the chunks one read tells of reads no further: what
// lies past them is zeros, never what the room held.
TEST_F(RunReadTest, RunPastTheChunksItTellsOfIsZeros) {
    reader.SetSectorRange(1, 5);
    constexpr std::size_t kChunk = 1024;
    const std::size_t told = D88Reader::kMaxRunChunks * kChunk;
    Buffer dest(told + kChunk, 0xEE);
    const D88Reader::RunRead run = reader.ReadSectors(4, 2, 0, 1, 3, dest.data(), dest.size());
    EXPECT_EQ(run.count, D88Reader::kMaxRunChunks);
    EXPECT_EQ(Buffer(dest.begin(), dest.begin() + static_cast<std::ptrdiff_t>(told)), Run(4, 2, 0, 1, 3, told));
    EXPECT_EQ(Buffer(dest.begin() + static_cast<std::ptrdiff_t>(told), dest.end()), Zeros(kChunk));
}

TEST_F(RunReadTest, RunOfNoBytesReadsNothingAndTellsAnAbsentFirstChunk) {
    const D88Reader::RunRead run = reader.ReadSectors(4, 2, 0, 1, 3, nullptr, 0);
    EXPECT_EQ(run.count, 0U);
    EXPECT_TRUE(run.Whole());
    EXPECT_EQ(run.chunks[0].end, ChunkEnd::Absent);
    EXPECT_EQ(run.chunks[0].held, 0U);
    EXPECT_EQ(run.chunks[0].marks.copies, 0);
}

TEST_F(RunReadTest, OddSizeCodesNeverOverflowTheChunk) {
    reader.SetSectorRange(1, 5);
    Buffer dest(64, 0xEE);
    EXPECT_FALSE(reader.ReadSectors(4, 2, 0, 1, 255, dest.data(), dest.size()).Whole());
    EXPECT_FALSE(reader.ReadSectors(4, 2, 0, 1, -1, dest.data(), dest.size()).Whole());
    EXPECT_EQ(dest, Zeros(64));
}

// --- Searches that go on from the last one ---------------------------------

// Where a chunk's bytes must come from: record `index` of track `t`, in
// stored order, or nowhere (-1); and how many records carry its ID.
struct From {
    int t;
    int index;
    int copies = 1;
};

struct RunStep {
    SectorAddress at;
    std::size_t total;
    std::vector<From> chunks;
};

struct ScanCase {
    const char* name;
    std::map<int, std::vector<Sector>> tracks;
    int last_sector;
    std::vector<RunStep> runs;  // one after another, by one reader
};

// A record of the same ID as `sector`, with other bytes.
Sector CopyOf(Sector sector) {
    sector.data = Pattern(999, sector.data.size());
    return sector;
}

Sector WithCount(Sector sector, std::uint16_t count) {
    sector.count = count;
    return sector;
}

// A run's next sector is sought from where the last search of its track
// stopped; whatever the order of the records and wherever copies lie, each
// chunk is the first record of its ID on its track, as a search from the
// track's first record finds it.
TEST_F(ReaderTest, SearchesThatGoOnFindWhatASearchFromTheStartFinds) {
    const Sector r1 = MakeSector(2, 0, 1, 3, 1024);
    const Sector r2 = MakeSector(2, 0, 2, 3, 1024);
    const Sector r3 = MakeSector(2, 0, 3, 3, 1024);
    const Sector r4 = MakeSector(2, 0, 4, 3, 1024);
    std::vector<Sector> large;  // more than one read brings in
    for (int r = 1; r <= 10; ++r) {
        large.push_back(MakeSector(2, 0, r, 6, 8192));
    }
    const ScanCase cases[] = {
        {"in stored order, then back to an earlier sector and the same one again",
         {{4, {r1, r2, r3, r4}}},
         4,
         {{{4, 2, 0, 1, 3}, 4096, {{4, 0}, {4, 1}, {4, 2}, {4, 3}}},
          {{4, 2, 0, 2, 3}, 2048, {{4, 1}, {4, 2}}},
          {{4, 2, 0, 2, 3}, 1024, {{4, 1}}}}},
        {"a copy after the sector",
         {{4, {r1, r2, r3, CopyOf(r2)}}},
         4,
         {{{4, 2, 0, 1, 3}, 3072, {{4, 0}, {4, 1, 2}, {4, 2}}}, {{4, 2, 0, 2, 3}, 1024, {{4, 1, 2}}}}},
        {"a copy before the sector the last search stopped past",
         {{4, {CopyOf(r3), r1, r2, r3}}},
         4,
         {{{4, 2, 0, 1, 3}, 3072, {{4, 1}, {4, 2}, {4, 0, 2}}}}},
        {"the same R with another size code first",
         {{4, {MakeSector(2, 0, 2, 2, 512), r1, r2}}},
         4,
         {{{4, 2, 0, 1, 3}, 2048, {{4, 1}, {4, 2}}}}},
        {"out of stored order",
         {{4, {r4, r2, r1, r3}}},
         4,
         {{{4, 2, 0, 1, 3}, 4096, {{4, 2}, {4, 1}, {4, 3}, {4, 0}}}, {{4, 2, 0, 3, 3}, 1024, {{4, 3}}}}},
        {"on to the next track at the first sector, then back",
         {{4, {r1, r2, r3}},
          {5,
           {CopyOf(MakeSector(2, 1, 3, 3, 1024)), MakeSector(2, 1, 1, 3, 1024), MakeSector(2, 1, 2, 3, 1024),
            MakeSector(2, 1, 3, 3, 1024)}}},
         3,
         {{{4, 2, 0, 2, 3}, 4096, {{4, 1}, {4, 2}, {5, 1}, {5, 2}}},
          {{4, 2, 0, 3, 3}, 1024, {{4, 2}}},
          {{5, 2, 1, 3, 3}, 1024, {{5, 0, 2}}}}},
        {"a track that its count ends early",
         {{4, {WithCount(r1, 2), WithCount(r2, 2), WithCount(r3, 2)}}},
         4,
         {{{4, 2, 0, 1, 3}, 3072, {{4, 0}, {4, 1}, {4, -1}}}, {{4, 2, 0, 3, 3}, 1024, {{4, -1}}}}},
        {"a count of 0 part way",
         {{4, {r1, WithCount(r2, 0), r3}}},
         4,
         {{{4, 2, 0, 1, 3}, 3072, {{4, 0}, {4, -1}, {4, -1}}}}},
        {"a track larger than one read",
         {{4, large}},
         10,
         {{{4, 2, 0, 7, 6}, 16384, {{4, 6}, {4, 7}}},
          {{4, 2, 0, 1, 6}, 8192, {{4, 0}}},
          {{4, 2, 0, 8, 6}, 16384, {{4, 7}, {4, 8}}}}},
    };
    for (const ScanCase& c : cases) {
        for (bool count_copies : {true, false}) {
            SCOPED_TRACE(c.name + std::string(count_copies ? ", copies counted" : ""));
            Image image;
            image.tracks = c.tracks;
            LoadAndSelect(image);
            reader.SetSectorRange(1, c.last_sector);
            reader.CountCopiesToo(count_copies);
            for (const RunStep& step : c.runs) {
                SCOPED_TRACE(step.at.r);
                const SectorAddress& at = step.at;
                Buffer dest(step.total, 0xEE);
                const D88Reader::RunRead run =
                    reader.ReadSectors(at.t, at.c, at.h, at.r, at.n, dest.data(), dest.size());
                ASSERT_EQ(run.count, step.chunks.size());
                Buffer expected;
                const std::size_t chunk = step.total / step.chunks.size();
                for (std::size_t i = 0; i < run.count; ++i) {
                    const From& from = step.chunks[i];
                    Buffer bytes(chunk, 0);
                    if (from.index >= 0) {
                        const Buffer& data = c.tracks.at(from.t)[static_cast<std::size_t>(from.index)].data;
                        std::copy_n(data.begin(), std::min(chunk, data.size()), bytes.begin());
                    }
                    expected = Concat({expected, bytes});
                    EXPECT_EQ(run.chunks[i].end, from.index < 0 ? ChunkEnd::Absent : ChunkEnd::Whole) << i;
                    EXPECT_EQ(run.chunks[i].marks.copies, from.index < 0 ? 0 : count_copies ? from.copies : 1) << i;
                }
                EXPECT_EQ(dest, expected);
            }
        }
    }
}

// A search goes on from the last one only while the window holds every
// record before it; else it reads the track again from its first record,
// as a search from the start does, so that a failing read stops a run at
// the same read either way.
TEST_F(ReaderTest, SearchesReadAgainWhereASearchFromTheStartWould) {
    if (!Sandbox::HasFaults()) {
        GTEST_SKIP() << "the reads cannot be counted here";
    }
    Image image;
    for (int r = 1; r <= 10; ++r) {  // eight records fill one read
        image.tracks[4].push_back(MakeSector(2, 0, r, 6, 8192));
    }
    faults::PlanReads({});
    LoadAndSelect(image);
    reader.SetSectorRange(1, 10);
    reader.CountCopiesToo(false);  // counting them reads the rest of the track
    Buffer dest(16384);
    // The file's first read holds R 1 to 7; R 8's data lies past it.
    EXPECT_TRUE(reader.ReadSectors(4, 2, 0, 7, 6, dest.data(), 16384).Whole());
    EXPECT_EQ(faults::ReadsSeen(), 2U);
    // Back to the track's first record, and on past R 8's data again.
    EXPECT_TRUE(reader.ReadSectors(4, 2, 0, 1, 6, dest.data(), 8192).Whole());
    EXPECT_TRUE(reader.ReadSectors(4, 2, 0, 8, 6, dest.data(), 8192).Whole());
    EXPECT_EQ(faults::ReadsSeen(), 4U);
    // R 9 lies just past R 8's data, now in the window, but the track's
    // first record no longer is: read again from there, then R 9.
    EXPECT_TRUE(reader.ReadSectors(4, 2, 0, 9, 6, dest.data(), 8192).Whole());
    EXPECT_EQ(faults::ReadsSeen(), 6U);
    EXPECT_EQ(Buffer(dest.begin(), dest.begin() + 8192), image.Data(4, 9));
}

// --- Listing ----------------------------------------------------------------

TEST_F(ReaderTest, ListingHoldsAtMostItsCapacityInStoredOrder) {
    Image image;
    for (int r : {8, 1, 2, 3, 4, 5, 6, 7}) {
        image.tracks[2].push_back(MakeSector(1, 0, r, 3, 32));
    }
    image.tracks[3] = {MakeSector(1, 1, 1, 6, 32)};
    image.tracks[4] = {MakeSector(2, 0, 1, 2, 16), MakeSector(2, 0, 2, 2, 16), MakeSector(2, 0, 3, 2, 16)};
    for (Sector& sector : image.tracks[4]) {
        sector.count = 0;  // never matches k + 1: the listing runs until capacity or the file ends
    }
    LoadAndSelect(image);
    Buffer ids(32, 0xEE);
    ASSERT_EQ(reader.ListSectorIds(2, ids.data(), 24), 24U);
    EXPECT_EQ(Buffer(ids.begin(), ids.begin() + 12), (Buffer{1, 0, 8, 3, 1, 0, 1, 3, 1, 0, 2, 3}));
    EXPECT_EQ(ids[24], 0xEE);
    EXPECT_EQ(reader.ListSectorIds(3, ids.data(), 24), 4U);
    EXPECT_EQ(Buffer(ids.begin(), ids.begin() + 4), (Buffer{1, 1, 1, 6}));
    EXPECT_EQ(reader.ListSectorIds(4, ids.data(), 8), 8U);
    EXPECT_EQ(reader.ListSectorIds(4, ids.data(), 24), 12U);
    ids.assign(ids.size(), 0xEE);
    EXPECT_EQ(reader.ListSectorIds(2, ids.data(), 6), 4U);  // never a partial record past the capacity
    EXPECT_EQ(ids[4], 0xEE);
}

}  // namespace
}  // namespace d88test
