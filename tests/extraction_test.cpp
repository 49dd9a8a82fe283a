// Cutting the files of recognised disks, run end to end: every file checked
// against byte ranges of the fixture's sectors.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "fixtures/d88_builder.h"
#include "fixtures/damage_cases.h"
#include "fixtures/known_disks.h"
#include "support/expected.h"
#include "support/platform.h"
#include "support/sandbox.h"
#include "tool/recipes.h"

namespace d88test {
namespace {

namespace fs = std::filesystem;

TEST(Extraction, SeveralDisksInOneFileAreCutInTurnTheLaterReplacingTheEarlier) {
    using enum KnownDisk;
    const std::vector<std::vector<KnownDisk>> orders = {
        {OriginalA, OriginalB},
        {OriginalA, OriginalB, BackupA, BackupB},
        {BackupB, BackupA, OriginalB, OriginalA},
        {BackupA, OriginalB, BackupB, OriginalA},
    };
    for (const auto& order : orders) {
        Buffer file;
        Outcome expected;
        std::uint32_t salt = 0;
        for (KnownDisk disk : order) {
            const Image image = MakeKnownDisk(disk, ++salt);
            file = Concat({file, image.Build()});
            expected = Then(expected, CleanRun(disk, image));
        }
        ExpectRun(RunOn(file), expected);
    }
}

TEST(Extraction, SameDiskTwiceKeepsTheSecondCut) {
    const Image first = MakeKnownDisk(KnownDisk::BackupB, 1);
    const Image second = MakeKnownDisk(KnownDisk::BackupB, 2);
    ExpectRun(RunOn(Concat({first.Build(), second.Build()})),
              Then(CleanRun(KnownDisk::BackupB, first), CleanRun(KnownDisk::BackupB, second)));
}

TEST(Extraction, UnknownImagesBetweenKnownOnesArePassedOver) {
    Image unknown_format = MakeKnownDisk(KnownDisk::BackupA, 2);
    unknown_format.Remove(2, 6);
    Image unsigned_disk = MakeKnownDisk(KnownDisk::OriginalA, 3);
    unsigned_disk.tracks[0][0].data = Pattern(9, 256);
    const Image a = MakeKnownDisk(KnownDisk::OriginalA, 1);
    const Image b = MakeKnownDisk(KnownDisk::OriginalB, 4);
    ExpectRun(RunOn(Concat({a.Build(), unknown_format.Build(), unsigned_disk.Build(), b.Build()})),
              Then(CleanRun(KnownDisk::OriginalA, a), CleanRun(KnownDisk::OriginalB, b)));
}

// --- Sectors that are absent or short: every shortfall is reported, the
// unread part of a file is zeros, and the run ends with status 2. ---------

// The other disk of the same format: it fills the areas with its own bytes
// and cuts none of the damaged disk's names, whose whole copies would stand.
KnownDisk OtherDiskOfSameFormat(KnownDisk disk) {
    switch (disk) {
    case KnownDisk::OriginalA:
        return KnownDisk::OriginalB;
    case KnownDisk::OriginalB:
        return KnownDisk::OriginalA;
    case KnownDisk::BackupA:
        return KnownDisk::BackupB;
    case KnownDisk::BackupB:
        break;
    }
    return KnownDisk::BackupA;
}

TEST(Extraction, ShortfallsAreReportedAndLeaveZerosNeverLeftovers) {
    for (const DamageCase& c : DamageCases()) {
        SCOPED_TRACE(c.name);
        // A disk cut before this one fills both areas with its own bytes,
        // which must not show through the gaps.
        const KnownDisk earlier = OtherDiskOfSameFormat(c.disk);
        const Image before = MakeKnownDisk(earlier, 7);
        ExpectRun(RunOn(Concat({before.Build(), c.Damaged().Build()})), Then(CleanRun(earlier, before), c.Expected()));
    }
}

// Within one run a copy with zeros never replaces a whole copy of its name;
// the console still says each cut.
TEST(Extraction, DamagedCopyNeverReplacesAWholeOne) {
    for (const CopyCase& c : CopyCases()) {
        SCOPED_TRACE(c.name);
        ExpectRun(RunOn(c.file), c.expected);
    }
}

// Whether the damage leaves zeros in the file `name`.
bool HasZeros(const DamageCase& c, const std::string& name) {
    return std::any_of(c.zeros.begin(), c.zeros.end(), [&name](const ZeroBytes& z) { return z.name == name; });
}

// Whether the damage is a file that ends inside a sector, which only the
// last image of a file can be.
bool EndsTheFile(const DamageCase& c) {
    for (const auto& [t, sectors] : c.Damaged().tracks) {
        for (const Sector& sector : sectors) {
            if (sector.data_size && *sector.data_size > sector.data.size()) {
                return true;
            }
        }
    }
    return false;
}

// Copies of one disk in turn, whole or damaged: at each name stands the last
// copy cut, unless it has zeros and the one before it has none. A copy that
// does not stand must leave the one that does as it was, however many come
// after it, and a later whole copy still takes its place.
TEST(Extraction, CopyThatDoesNotStandLeavesTheStandingOneAsItWas) {
    // Each copy whole or damaged: a damaged copy over a damaged one, whole
    // over damaged, whole over whole, two damaged after a whole one, then a
    // whole one and a damaged one after it, which only the last stands against.
    const std::vector<bool> damaged_in_turn = {true, true, false, false, true, true, false, true};
    for (const DamageCase& c : DamageCases()) {
        if (EndsTheFile(c)) {
            continue;
        }
        SCOPED_TRACE(c.name);
        Buffer file;
        Outcome expected;
        std::map<std::string, bool> standing_has_zeros;
        std::uint32_t salt = 20;
        for (const bool is_damaged : damaged_in_turn) {
            ++salt;
            const Image image = is_damaged ? c.Damaged(salt) : MakeKnownDisk(c.disk, salt);
            const Outcome run = is_damaged ? c.Expected(salt) : CleanRun(c.disk, image);
            file = Concat({file, image.Build()});
            const Files before = expected.files;
            expected = Then(expected, run);
            for (const auto& [name, _] : run.files) {
                const bool zeros = is_damaged && HasZeros(c, name);
                const auto standing = standing_has_zeros.find(name);
                if (zeros && standing != standing_has_zeros.end() && !standing->second) {
                    expected.files[name] = before.at(name);
                } else {
                    standing_has_zeros[name] = zeros;
                }
            }
        }
        ExpectRun(RunOn(file), expected);
    }
}

// The recipes' checks that a cut may read only its slice, and that the
// record of pieces may only grow at its end, tried on recipes that break them.
TEST(Extraction, RecipeChecksTellWhereAFileWouldHoldWhatACutLeft) {
    constexpr SectorAddress kAt = {2, 2, 0, 1, 6};
    constexpr Step kCut = {
        .kind = StepKind::CutToFile, .file = FileName::DRIVER, .at = kAt, .offset = 512, .length = 1024};
    constexpr Step kCopyLow = {.kind = StepKind::CopyToAssembly, .at = kAt, .offset = 0, .from = 0, .length = 1024};
    constexpr Step kCopyHigh = {.kind = StepKind::CopyToAssembly, .at = kAt, .offset = 1024, .from = 0, .length = 1024};
    constexpr Step kWrite = {.kind = StepKind::WriteAssembly, .file = FileName::MUS00, .offset = 256, .length = 1536};
    constexpr Step kWriteHigh = {
        .kind = StepKind::WriteAssembly, .file = FileName::MUS00, .offset = 1536, .length = 512};
    struct Case {
        const char* name;
        std::vector<Step> steps;
        bool cuts_leave_nothing_used;
        bool copies_in_order;
    };
    const std::vector<Case> cases = {
        {"copies, then the write, then a cut", {kCopyLow, kCopyHigh, kWrite, kCut}, true, true},
        {"a cut before the copies", {kCut, kCopyLow, kCopyHigh, kWrite}, true, true},
        {"a cut between the copies and the write", {kCopyLow, kCopyHigh, kCut, kWrite}, false, true},
        {"a cut that ends below the part written", {kCopyLow, kCopyHigh, kCut, kWriteHigh}, true, true},
        {"a cut after the first copy", {kCopyLow, kCut, kCopyHigh, kWrite}, false, true},
        {"part of the write placed by nothing", {kCopyLow, kWrite}, false, true},
        {"the copies the other way round", {kCopyHigh, kCopyLow, kWrite}, true, false},
        {"one copy over another", {kCopyLow, kCopyLow, kCopyHigh, kWrite}, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CutsLeaveNothingUsed(c.steps), c.cuts_leave_nothing_used);
        EXPECT_EQ(CopiesLandInOrder(c.steps), c.copies_in_order);
    }
    for (Recipe recipe : kAllRecipes) {
        EXPECT_TRUE(CutsLeaveNothingUsed(recipe) && CopiesLandInOrder(recipe));
    }
}

// --- The working directory ---------------------------------------------------

TEST(Extraction, ExistingFileIsReplacedUnlessItsCutReadsNothing) {
    Image image = MakeKnownDisk(KnownDisk::OriginalB);
    image.tracks.erase(8);  // MUS05 and MUS06 read nothing
    Sandbox box;
    const Buffer kept = {'k', 'e', 'e', 'p'};
    WriteFile(box.Work() / "MUS05", kept);
    WriteFile(box.Work() / "MUS07", Buffer(5000, 'x'));
    const RunResult run = box.RunOn(image.Build());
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
    Files files = ExpectedFiles(KnownDisk::OriginalA, image);
    files.erase("MUS02");
    files.erase("MUS03");
    files["MUS02/"] = {};
    files["MUS03/"] = {};
    ExpectRun(box.RunOn(image.Build()),
              {.status = 2,
               .out = Recognised(KnownDisk::OriginalA) + Cutting("DRIVER") + Cutting("MUS00") + Cutting("MUS01") +
                      Cutting("MUS03") + Cutting("MUS04"),
               .err = CannotWrite("MUS02", kNotAFile) + CannotWrite("MUS03", kNotAFile),
               .files = files});
}

TEST(Extraction, NameTakenByAFifoIsReportedAndLeftAsItIs) {
    const Image image = MakeKnownDisk(KnownDisk::OriginalA);
    Sandbox box;
    if (!platform::MakeFifo(box.Work() / "MUS04")) {
        GTEST_SKIP() << "this platform has no FIFO to put at a name";
    }
    Files files = ExpectedFiles(KnownDisk::OriginalA, image);
    files.erase("MUS04");
    files["MUS04|"] = {};
    ExpectRun(box.RunOn(image.Build()), {.status = 2,
                                         .out = CleanRunOutput(KnownDisk::OriginalA),
                                         .err = CannotWrite("MUS04", kNotAFile),
                                         .files = files});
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
        Outcome expected = CleanRun(disk, image);
        const Files earlier = box.PutEarlierFiles(expected.files);
        expected.status = 2;
        for (const char* name : {"DRIVER", "MUS03", "MUS04", "MUS06", "MUS07"}) {
            if (expected.files.count(name) != 0) {
                expected.err += CannotWrite(name, kTooLarge);
                expected.files[name] = earlier.at(name);
            }
        }
        ExpectRun(box.RunOn(image.Build(), {.file_size_limit = kLimit}), expected);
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
    const Buffer outside_bytes = {'m', 'i', 'n', 'e'};
    WriteFile(outside, outside_bytes);
    const fs::path missing = box.Inputs() / "missing";
    fs::create_symlink(outside, box.Work() / "MUS02");       // written from the assembly area
    fs::create_symlink(outside, box.Work() / "MUS03");       // cut straight from its sectors
    fs::create_symlink(missing, box.Work() / "MUS04");       // dangling
    fs::create_symlink("/dev/full", box.Work() / "DRIVER");  // would fail every write
    ExpectRun(box.RunOn(image.Build()), CleanRun(KnownDisk::OriginalA, image));
    EXPECT_EQ(ListFiles(box.Inputs()), (Files{{"disk.d88", image.Build()}, {"outside", outside_bytes}}));
}

// The D88 file is opened for reading only. Checked by its bytes and its
// time of change, which a superuser's write would alter although the file
// is read-only.
TEST(Extraction, ImageFileIsNeverWritten) {
    Sandbox box;
    const Buffer file =
        Concat({MakeKnownDisk(KnownDisk::OriginalA).Build(), MakeKnownDisk(KnownDisk::BackupB).Build()});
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
    const std::string demo = Utf8(box.Inputs() / "demo");
    ASSERT_EQ(box.RunProgram(D88CUT_MAKE_FIXTURES, {"demo", demo}).status, 0);
    const Outcome expected = DemoRun();
    EXPECT_EQ(expected.files.size(), 9U);
    ExpectRun(box.Run({demo + "/demo.d88"}), expected);
    // What the Windows check holds the packed exe to.
    const fs::path written = box.Inputs() / "demo" / "expected";
    EXPECT_EQ(ListFiles(written).at("stdout"), Buffer(expected.out.begin(), expected.out.end()));
    EXPECT_TRUE(SameFiles(ListFiles(written / "files"), expected.files));
}

}  // namespace
}  // namespace d88test
