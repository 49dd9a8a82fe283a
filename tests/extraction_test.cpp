// Cutting the files of recognised disks, run end to end: every file checked
// against byte ranges of the fixture's sectors.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <vector>

#include "support/d88_builder.h"
#include "support/damage_cases.h"
#include "support/expected.h"
#include "support/known_disks.h"
#include "support/platform.h"
#include "support/sandbox.h"

namespace d88test {
namespace {

namespace fs = std::filesystem;

RunResult RunOn(const Sandbox& box, const Bytes& file) {
    return box.Run({Utf8(box.WriteImage(file))});
}

TEST(Extraction, EachDiskAloneYieldsItsFiles) {
    for (KnownDisk disk : kAllKnownDisks) {
        SCOPED_TRACE(DiskName(disk));
        Sandbox box;
        const Image image = MakeKnownDisk(disk);
        const RunResult run = RunOn(box, image.Build());
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.out, CleanRunOutput(disk));
        EXPECT_EQ(run.err, "");
        EXPECT_TRUE(SameFiles(run.files, ExpectedFiles(disk, image)));
    }
}

TEST(Extraction, SeveralDisksInOneFileAreCutInTurnTheLaterReplacingTheEarlier) {
    using enum KnownDisk;
    const std::vector<std::vector<KnownDisk>> orders = {
        {OriginalA, OriginalB},
        {OriginalA, OriginalB, BackupA, BackupB},
        {BackupB, BackupA, OriginalB, OriginalA},
        {BackupA, OriginalB, BackupB, OriginalA},
    };
    for (const auto& order : orders) {
        Bytes file;
        std::string out;
        Files files;
        std::uint32_t salt = 0;
        for (KnownDisk disk : order) {
            const Image image = MakeKnownDisk(disk, ++salt);
            file = Concat({file, image.Build()});
            out += CleanRunOutput(disk);
            files = Merge(files, ExpectedFiles(disk, image));
        }
        Sandbox box;
        const RunResult run = RunOn(box, file);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.out, out);
        EXPECT_EQ(run.err, "");
        EXPECT_TRUE(SameFiles(run.files, files));
    }
}

TEST(Extraction, SameDiskTwiceKeepsTheSecondCut) {
    const Image first = MakeKnownDisk(KnownDisk::BackupB, 1);
    const Image second = MakeKnownDisk(KnownDisk::BackupB, 2);
    Sandbox box;
    const RunResult run = RunOn(box, Concat({first.Build(), second.Build()}));
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, CleanRunOutput(KnownDisk::BackupB) + CleanRunOutput(KnownDisk::BackupB));
    EXPECT_TRUE(SameFiles(run.files, ExpectedFiles(KnownDisk::BackupB, second)));
}

TEST(Extraction, UnknownImagesBetweenKnownOnesArePassedOver) {
    Image unknown_format = MakeKnownDisk(KnownDisk::BackupA, 2);
    unknown_format.Remove(2, 6);
    Image unsigned_disk = MakeKnownDisk(KnownDisk::OriginalA, 3);
    unsigned_disk.tracks[0][0].data = Pattern(9, 256);
    const Image a = MakeKnownDisk(KnownDisk::OriginalA, 1);
    const Image b = MakeKnownDisk(KnownDisk::OriginalB, 4);
    Sandbox box;
    const RunResult run = RunOn(box, Concat({a.Build(), unknown_format.Build(), unsigned_disk.Build(), b.Build()}));
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, CleanRunOutput(KnownDisk::OriginalA) + CleanRunOutput(KnownDisk::OriginalB));
    EXPECT_TRUE(
        SameFiles(run.files, Merge(ExpectedFiles(KnownDisk::OriginalA, a), ExpectedFiles(KnownDisk::OriginalB, b))));
}

// --- Sectors that are absent or short: every shortfall is reported, the
// unread part of a file is zeros, and the run ends with status 2. ---------

KnownDisk DiskAOfSameFormat(KnownDisk disk) {
    return disk == KnownDisk::OriginalA || disk == KnownDisk::OriginalB ? KnownDisk::OriginalA : KnownDisk::BackupA;
}

TEST(Extraction, ShortfallsAreReportedAndLeaveZerosNeverLeftovers) {
    for (const DamageCase& c : DamageCases()) {
        SCOPED_TRACE(c.name);
        Image damaged = MakeKnownDisk(c.disk);
        c.damage(damaged);
        // A disk cut before this one fills both areas with its own bytes,
        // which must not show through the gaps.
        const KnownDisk earlier = DiskAOfSameFormat(c.disk);
        const Image before = MakeKnownDisk(earlier, 7);
        std::string out = CleanRunOutput(earlier) + Recognised(c.disk);
        for (const std::string& name : c.cut) {
            out += Cutting(name);
        }
        std::string err;
        for (int i = 0; i < c.wrong_image_messages; ++i) {
            err += WrongImage();
        }
        Sandbox box;
        const RunResult run = RunOn(box, Concat({before.Build(), damaged.Build()}));
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, out);
        EXPECT_EQ(run.err, err);
        EXPECT_TRUE(SameFiles(run.files, Merge(ExpectedFiles(earlier, before),
                                               c.files(ExpectedFiles(c.disk, MakeKnownDisk(c.disk)), damaged))));
    }
}

// --- The working directory ---------------------------------------------------

TEST(Extraction, ExistingFileIsReplacedUnlessItsCutReadsNothing) {
    Image image = MakeKnownDisk(KnownDisk::OriginalB);
    image.tracks.erase(8);  // MUS05 and MUS06 read nothing
    Sandbox box;
    const Bytes kept = {'k', 'e', 'e', 'p'};
    WriteFile(box.Work() / "MUS05", kept);
    WriteFile(box.Work() / "MUS07", Bytes(5000, 'x'));
    const RunResult run = RunOn(box, image.Build());
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.files.at("MUS05"), kept);
    EXPECT_EQ(run.files.at("MUS07"), Concat({Zeros(768), image.Slice(9, 1, 0, 1280)}));  // truncated, then written
    EXPECT_EQ(run.files.count("MUS06"), 0U);
}

// What stands at a name and is neither a file nor a link stays as it is.
TEST(Extraction, NameTakenByADirectoryIsReportedAndTheRecipeGoesOn) {
    const Image image = MakeKnownDisk(KnownDisk::OriginalA);
    Sandbox box;
    fs::create_directory(box.Work() / "MUS02");  // written from the assembly area
    fs::create_directory(box.Work() / "MUS03");  // cut straight from its sectors
    const RunResult run = RunOn(box, image.Build());
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, Recognised(KnownDisk::OriginalA) + Cutting("DRIVER") + Cutting("MUS00") + Cutting("MUS01") +
                           Cutting("MUS03") + Cutting("MUS04"));
    EXPECT_EQ(run.err, CannotWrite("MUS02") + CannotWrite("MUS03"));
    Files files = ExpectedFiles(KnownDisk::OriginalA, image);
    files.erase("MUS02");
    files.erase("MUS03");
    files["MUS02/"] = {};
    files["MUS03/"] = {};
    EXPECT_TRUE(SameFiles(run.files, files));
}

TEST(Extraction, NameTakenByAFifoIsReportedAndLeftAsItIs) {
    const Image image = MakeKnownDisk(KnownDisk::OriginalA);
    Sandbox box;
    if (!platform::MakeFifo(box.Work() / "MUS04")) {
        GTEST_SKIP() << "this platform has no FIFO to put at a name";
    }
    const RunResult run = RunOn(box, image.Build());
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, CleanRunOutput(KnownDisk::OriginalA));
    EXPECT_EQ(run.err, CannotWrite("MUS04"));
    Files files = ExpectedFiles(KnownDisk::OriginalA, image);
    files.erase("MUS04");
    files["MUS04|"] = {};
    EXPECT_TRUE(SameFiles(run.files, files));
}

// A write that fails part-way leaves the earlier file of that name whole,
// and no temporary file behind: in every kind of step, the files each
// Backup disk puts together included.
TEST(Extraction, FailedWriteKeepsTheEarlierFile) {
    if (!platform::CanLimitFileSize()) {
        GTEST_SKIP() << "this platform cannot limit the size of the files a program writes";
    }
    // Files of 2,048 bytes and more do not fit: DRIVER, MUS03, MUS04, MUS06
    // and MUS07; the rest do.
    constexpr std::uint64_t kLimit = 2000;
    for (KnownDisk disk : kAllKnownDisks) {
        SCOPED_TRACE(DiskName(disk));
        const Image image = MakeKnownDisk(disk);
        Sandbox box;
        Files earlier;
        for (const auto& [name, bytes] : ExpectedFiles(disk, image)) {
            earlier[name] = Bytes(name.begin(), name.end());
            WriteFile(box.Work() / name, earlier[name]);
        }
        const RunResult run = box.Run({Utf8(box.WriteImage(image.Build()))}, "d88cut", kLimit);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, CleanRunOutput(disk));
        std::string err;
        Files files = ExpectedFiles(disk, image);
        for (const char* name : {"DRIVER", "MUS03", "MUS04", "MUS06", "MUS07"}) {
            if (files.count(name) != 0) {
                err += CannotWrite(name);
                files[name] = earlier[name];
            }
        }
        EXPECT_EQ(run.err, err);
        EXPECT_TRUE(SameFiles(run.files, files));
    }
}

// A link at an output name is replaced by the new file; its target is never
// opened, written or created.
TEST(Extraction, LinkAtANameIsReplacedNeverWrittenThrough) {
    if (!platform::CanMakeLinks()) {
        GTEST_SKIP() << "making a symbolic link needs a privilege the tests cannot count on here";
    }
    const Image image = MakeKnownDisk(KnownDisk::OriginalA);
    Sandbox box;
    const fs::path outside = box.Inputs() / "outside";
    const Bytes outside_bytes = {'m', 'i', 'n', 'e'};
    WriteFile(outside, outside_bytes);
    const fs::path missing = box.Inputs() / "missing";
    fs::create_symlink(outside, box.Work() / "MUS02");       // written from the assembly area
    fs::create_symlink(outside, box.Work() / "MUS03");       // cut straight from its sectors
    fs::create_symlink(missing, box.Work() / "MUS04");       // dangling
    fs::create_symlink("/dev/full", box.Work() / "DRIVER");  // would fail every write
    const RunResult run = RunOn(box, image.Build());
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, CleanRunOutput(KnownDisk::OriginalA));
    EXPECT_EQ(run.err, "");
    EXPECT_TRUE(SameFiles(run.files, ExpectedFiles(KnownDisk::OriginalA, image)));
    EXPECT_EQ(ListFiles(box.Inputs()), (Files{{"disk.d88", image.Build()}, {"outside", outside_bytes}}));
}

// The D88 file is opened for reading only. Checked by its bytes and its
// time of change, which a superuser's write would alter although the file
// is read-only.
TEST(Extraction, ImageFileIsNeverWritten) {
    Sandbox box;
    const Bytes file = Concat({MakeKnownDisk(KnownDisk::OriginalA).Build(), MakeKnownDisk(KnownDisk::BackupB).Build()});
    const fs::path path = box.WriteImage(file);
    const fs::file_time_type long_ago = fs::last_write_time(path) - std::chrono::hours(24 * 365);
    fs::last_write_time(path, long_ago);
    fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    const RunResult run = box.Run({Utf8(path)});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(ListFiles(path.parent_path()).at("disk.d88" + platform::AttributeMarks(path)), file);
    EXPECT_EQ(fs::last_write_time(path), long_ago);
}

TEST(Demo, GeneratedFileYieldsEveryFile) {
    Sandbox box;
    const std::string demo = Utf8(box.Inputs() / "demo.d88");
    ASSERT_EQ(box.RunProgram(D88CUT_MAKE_DEMO, {demo}).status, 0);
    const RunResult run = box.Run({demo});
    std::string out;
    Files files;
    for (KnownDisk disk : kAllKnownDisks) {
        out += CleanRunOutput(disk);
        files = Merge(files, ExpectedFiles(disk, MakeKnownDisk(disk, kDemoSalt)));
    }
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, out);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(files.size(), 9U);
    EXPECT_TRUE(SameFiles(run.files, files));
}

}  // namespace
}  // namespace d88test
