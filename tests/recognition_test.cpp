// The command line, opening the file, and telling the known disks apart,
// run end to end through the built executable.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "fixtures/d88_builder.h"
#include "fixtures/known_disks.h"
#include "support/expected.h"
#include "support/platform.h"
#include "support/sandbox.h"
#include "tool/console/console.h"
#include "tool/entry.h"

namespace d88test {
namespace {

namespace fs = std::filesystem;

constexpr char kUsage[] = "Usage: d88cut [d88file]\n";

// An unknown image: passed over without a word.
const Outcome kNothingDone = {};

TEST(CommandLine, NeedsExactlyOnePath) {
    Sandbox box;
    const std::string image = Utf8(box.WriteImage(MakeKnownDisk(KnownDisk::OriginalA).Build()));
    for (const auto& args : {std::vector<std::string>{}, std::vector<std::string>{image, image}}) {
        SCOPED_TRACE(args.size());
        ExpectRun(box.Run(args), {.status = 1, .err = kUsage});
    }
}

TEST(CommandLine, UsageNamesTheProgramAsInvoked) {
    // Lengths about where a line buffer of 256 bytes would fill, and far past
    // any: each line must come out whole. Windows holds a command line under
    // 32,768 characters.
    std::vector<std::string> names = {"/opt/tools/cutter"};
    for (std::size_t length : {235U, 236U, 237U, 255U, 256U, 257U, 512U, 4096U, 32000U}) {
        names.push_back("/opt/" + std::string(length - 5, 'x'));
    }
    for (const std::string& name : names) {
        SCOPED_TRACE(name.size());
        ExpectRun(Sandbox().Run({}, {.argv0 = name}), {.status = 1, .err = "Usage: " + name + " [d88file]\n"});
    }
}

// Where arguments arrive as UTF-16, argument 0 is shown in Shift_JIS like
// every other text, so that the line is in one encoding; what Shift_JIS
// lacks is a '?', never a look-alike.
TEST(CommandLine, UsageShowsANonAsciiProgramNameInTheLinesEncoding) {
    const std::string name = "/opt/ツール/dé88cut";
    const std::string shown = platform::ShowsArgumentZeroInShiftJis() ? Sjis("/opt/ツール/d") + "?88cut" : name;
    ExpectRun(Sandbox().Run({}, {.argv0 = name}), {.status = 1, .err = "Usage: " + shown + " [d88file]\n"});
}

TEST(CommandLine, EmptyArgumentVectorUsesAFixedName) {
    // The kernel no longer lets a process start like this, so the entry is called directly.
    const auto workspace = std::make_unique<Workspace>();
    const char* argv[] = {nullptr};
    testing::internal::CaptureStderr();
    ConsoleEvents console;
    const int status = RunD88Cut(0, argv, *workspace, console);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), kUsage);
    EXPECT_EQ(status, 1);
}

TEST(CommandLine, FileThatCannotBeReadStopsTheRun) {
    Sandbox box;
    const std::string missing = Utf8(box.Work() / "no-such.d88");
    const std::string directory = Utf8(box.WriteImage({}).parent_path());
    // The null device and a FIFO open, but are no file to read at any
    // position: taken for an empty file, they would end the run with
    // success and say nothing.
    std::vector<std::string> paths = {missing, directory, platform::NullDevice()};
    const fs::path fifo = box.Inputs() / "fifo";
    if (platform::MakeFifo(fifo)) {
        paths.push_back(Utf8(fifo));  // as a pipe is, for `d88cut /dev/stdin` or `d88cut <(...)`
    }
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        ExpectRun(box.Run({path}), {.status = 1, .err = Sjis("ファイルをオープンできません.\n")});
    }
}

TEST(CommandLine, PathWithJapaneseCharactersOpens) {
    Sandbox box;
    const fs::path folder = box.Inputs() / fs::path(u8"ディスク");
    fs::create_directory(folder);
    const fs::path path = folder / fs::path(u8"音楽 A.d88");
    const Image image = MakeKnownDisk(KnownDisk::OriginalA);
    WriteFile(path, image.Build());
    ExpectRun(box.Run({Utf8(path)}), CleanRun(KnownDisk::OriginalA, image));
}

TEST(CommandLine, FileWithoutAWholeHeaderHoldsNoImage) {
    for (std::size_t size : {0U, 1U, 687U}) {
        SCOPED_TRACE(size);
        ExpectRun(RunOn(Buffer(size, 0x01)), kNothingDone);
    }
}

TEST(Recognition, EachKnownDiskIsAnnouncedAndCut) {
    for (KnownDisk disk : kAllKnownDisks) {
        SCOPED_TRACE(DiskName(disk));
        const Image image = MakeKnownDisk(disk);
        ExpectRun(RunOn(image.Build()), CleanRun(disk, image));
    }
}

Sector Filler(std::uint8_t r, std::uint8_t n) {
    return {.c = 1, .h = 0, .r = r, .n = n, .data = Pattern(r, 128U << n)};
}

struct FormatCase {
    const char* name;
    KnownDisk base;
    std::vector<Sector> track2;
    bool recognised;
};

TEST(Recognition, FormatIsToldBySizeCodeAndCountOnTrack2) {
    std::vector<Sector> seven = BackupTrack(1, 0, 7);
    seven.push_back(Filler(7, 3));
    std::vector<Sector> five = BackupTrack(1, 0, 7);
    five.pop_back();
    std::vector<Sector> first_n2 = BackupTrack(1, 0, 7);
    std::rotate(first_n2.begin(), first_n2.end() - 1, first_n2.end());  // R 6 (N 2) stored first
    const FormatCase cases[] = {
        {"seven sectors, first N 3: only six fit the listing", KnownDisk::BackupA, seven, true},
        {"five sectors", KnownDisk::BackupA, five, false},
        {"six sectors, first N 2", KnownDisk::BackupA, first_n2, false},
        {"one sector of N 3", KnownDisk::BackupA, {Filler(1, 3)}, false},
        {"two sectors of N 6", KnownDisk::OriginalA, {Filler(1, 6), Filler(2, 6)}, false},
        {"six sectors, first N 6",
         KnownDisk::OriginalA,
         {Filler(1, 6), Filler(2, 3), Filler(3, 3), Filler(4, 3), Filler(5, 3), Filler(6, 2)},
         false},
    };
    for (const FormatCase& c : cases) {
        SCOPED_TRACE(c.name);
        Image image = MakeKnownDisk(c.base);
        image.tracks[2] = c.track2;
        ExpectRun(RunOn(image.Build()), c.recognised ? CleanRun(c.base, image) : kNothingDone);
    }
}

struct SignatureCase {
    const char* name;
    std::size_t at;
    std::string bytes;  // written over the boot sector from `at`
    bool recognised_as_b;
};

TEST(Recognition, DiskIsToldBySignatureInTheBootSector) {
    const SignatureCase cases[] = {
        {"no signature", 34, "XXXXXXX", false},
        {"disk A's signature one byte late", 35, "V2-MODE", false},
        {"disk B's signature one byte early", 34, "B-DISK_", false},
        {"disk B's signature", 34, "_B-DISK", true},
    };
    for (const SignatureCase& c : cases) {
        SCOPED_TRACE(c.name);
        Image image = MakeKnownDisk(KnownDisk::OriginalA);
        std::copy(c.bytes.begin(), c.bytes.end(), image.tracks[0][0].data.begin() + static_cast<std::ptrdiff_t>(c.at));
        const RunResult run = RunOn(image.Build());
        if (c.recognised_as_b) {
            // Disk B's recipe then finds none of its tracks on this layout.
            EXPECT_TRUE(run.out.starts_with(Recognised(KnownDisk::OriginalB))) << run.out;
        } else {
            ExpectRun(run, kNothingDone);
        }
    }
}

TEST(Recognition, ImageWithoutTrack2StopsTheRunAfterEarlierImages) {
    Image no_entry = MakeKnownDisk(KnownDisk::OriginalB);
    no_entry.entries[2] = 0;
    Image beyond = MakeKnownDisk(KnownDisk::OriginalB);
    beyond.entries[2] = static_cast<std::uint32_t>(beyond.Build().size()) + 1;
    for (const Image& bad : {no_entry, beyond}) {
        const Image first = MakeKnownDisk(KnownDisk::OriginalA);
        const Buffer file = Concat({first.Build(), bad.Build(), MakeKnownDisk(KnownDisk::OriginalB).Build()});
        Outcome expected = CleanRun(KnownDisk::OriginalA, first);  // the last image is never reached
        expected.status = 1;
        expected.err = Sjis("未対応のディスク形式です.\n");
        ExpectRun(RunOn(file), expected);
    }
}

TEST(Recognition, ImageWithoutBootSectorIsNotToldByAnEarlierOnes) {
    // The first image's boot sector, with disk A's signature, is the last
    // one read before the second image's is looked for.
    const Image first = MakeKnownDisk(KnownDisk::OriginalA);
    Image no_boot = MakeKnownDisk(KnownDisk::OriginalA, 1);
    no_boot.tracks.erase(0);
    Image short_boot = MakeKnownDisk(KnownDisk::OriginalA, 2);
    short_boot.tracks[0][0].data.resize(34);
    for (const Image& second : {no_boot, short_boot}) {
        ExpectRun(RunOn(Concat({first.Build(), second.Build()})), CleanRun(KnownDisk::OriginalA, first));
    }
}

}  // namespace
}  // namespace d88test
