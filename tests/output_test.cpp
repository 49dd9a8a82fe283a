// Putting output files in place when things go wrong: failed calls, signals,
// a console nobody reads, names left by earlier runs, and the files' modes.
// Faults are planted in the tool's calls (support/faults.h).
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "fixtures/d88_builder.h"
#include "fixtures/known_disks.h"
#include "support/expected.h"
#include "support/platform.h"
#include "support/sandbox.h"
#include "tool/output/output_file.h"

namespace d88test {
namespace {

namespace fs = std::filesystem;

// Original A writes, in order: DRIVER, MUS00, MUS01 (cut from sectors),
// MUS02 (put together), MUS03, MUS04.
constexpr KnownDisk kDisk = KnownDisk::OriginalA;

// Each attempt of a name has a temporary name of its own, the same one
// whenever it is made again, whatever was made in between; each is told as
// that name's and no other's.
TEST(Outputs, TemporaryNamesCountUpByAttemptAndAreTheirNamesOwn) {
    char first[PendingFile::kTempNameSize];
    char second[PendingFile::kTempNameSize];
    char again[PendingFile::kTempNameSize];
    char other[PendingFile::kTempNameSize];
    MakeTempName("MUS00", 0, first);
    MakeTempName("MUS00", 1, second);
    MakeTempName("MUS01", 1, other);
    MakeTempName("MUS00", 0, again);
    EXPECT_NE(std::string_view(first), std::string_view(second));
    EXPECT_EQ(std::string_view(first), std::string_view(again));
    EXPECT_EQ(std::string_view(second).substr(6), std::string_view(other).substr(6));  // ".MUS0" and a digit apart
    for (const char* made : {first, second}) {
        EXPECT_TRUE(IsTempNameOf(made, "MUS00")) << made;
        EXPECT_FALSE(IsTempNameOf(made, "MUS01")) << made;
    }
    EXPECT_TRUE(IsTempNameOf(other, "MUS01")) << other;
}

// Every name is put in place at the end of the run, each stage for all of
// them in turn: create and write, flush, rename, then the folder is
// flushed. A failure at any stage for one name keeps its earlier file,
// leaves no temporary file, and is told at the end; the other names are
// written all the same.
TEST(Outputs, FailedCallKeepsTheEarlierFileAndLeavesNoTemporaryOne) {
    if (!Sandbox::HasWriteFaults()) {
        GTEST_SKIP() << "no build with faults planted in its writes here";
    }
    struct Case {
        KnownDisk disk;
        const char* fault;
        const char* fails;
        std::string reason;
        bool everywhere = false;  // a write, flush or rename, which Windows' faults build fails too
    };
    // Backup A cuts DRIVER, then puts MUS00 to MUS04 together; Backup B cuts
    // MUS05 and MUS06, then puts MUS07 together.
    const Case cases[] = {
        {.disk = kDisk, .fault = "lstat:1:EIO", .fails = "DRIVER", .reason = kInputOutput},
        {.disk = kDisk, .fault = "open:1:EACCES", .fails = "DRIVER", .reason = kNotPermitted},
        {.disk = kDisk, .fault = "open:3:EROFS", .fails = "MUS01", .reason = kReadOnlyDrive},
        {.disk = kDisk, .fault = "fchmod:2:EIO", .fails = "MUS00", .reason = kInputOutput},
        {.disk = kDisk, .fault = "write:1:ENOSPC", .fails = "DRIVER", .reason = kDiskFull, .everywhere = true},
        {.disk = kDisk, .fault = "fdatasync:2:EIO", .fails = "MUS00", .reason = kInputOutput},
        {.disk = kDisk, .fault = "fdatasync:3:ENOSPC", .fails = "MUS01", .reason = kDiskFull, .everywhere = true},
        {.disk = kDisk, .fault = "close:3:EIO", .fails = "MUS01", .reason = kInputOutput},
        {.disk = kDisk, .fault = "rename:4:EIO", .fails = "MUS02", .reason = kInputOutput},
        {.disk = kDisk, .fault = "fdatasync:4:EIO", .fails = "MUS02", .reason = kInputOutput},
        {.disk = kDisk, .fault = "rename:6:EPERM", .fails = "MUS04", .reason = kNotPermitted, .everywhere = true},
        {.disk = KnownDisk::BackupA,
         .fault = "write:5:ENOSPC",
         .fails = "MUS03",
         .reason = kDiskFull,
         .everywhere = true},
        {.disk = KnownDisk::BackupB, .fault = "close:3:EIO", .fails = "MUS07", .reason = kInputOutput},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        if (!c.everywhere && !Sandbox::HasFaults()) {
            continue;
        }
        const Image image = MakeKnownDisk(c.disk);
        Sandbox box;
        Outcome expected = CleanRun(c.disk, image);
        const Files earlier = box.PutEarlierFiles(expected.files);
        expected.status = 2;
        expected.err = CannotWrite(c.fails, c.reason);
        expected.files[c.fails] = earlier.at(c.fails);
        ExpectRun(box.RunWithFaults(c.fault, {Utf8(box.WriteImage(image.Build()))}), expected);
    }
}

// The renames are in place, but the folder that holds them could not be
// flushed: they may not survive a power cut, and the run says so.
TEST(Outputs, FolderThatCannotBeFlushedIsReportedAndFailsTheRun) {
    if (!Sandbox::HasFaults()) {
        GTEST_SKIP() << "no build with faults planted in its writes here";
    }
    const Image image = MakeKnownDisk(kDisk);
    Sandbox box;
    Outcome expected = CleanRun(kDisk, image);
    expected.status = 2;
    expected.err = Sjis("フォルダー " + Utf8(fs::canonical(box.Work())) + " への書き込みを確定できません (" +
                        kInputOutput + ").\n");
    ExpectRun(box.RunWithFaults("fsync:1:EIO", {Utf8(box.WriteImage(image.Build()))}), expected);
}

// A signal during the commit removes every temporary file; a create or a
// rename under way when it comes is finished first, so each name holds its
// earlier file or its new one, whole.
TEST(Outputs, SignalRemovesEveryTemporaryFileAndEndsTheRunByThatSignal) {
    if (!Sandbox::HasFaults()) {
        GTEST_SKIP() << "no build with faults planted in its writes here";
    }
    struct Case {
        const char* fault;
        int signal;
        std::vector<std::string> renamed;  // in place when the signal ends the run
    };
    // The numbers kill -l gives them on every POSIX system; Windows has no SIGHUP.
    constexpr int kSigHup = 1;
    constexpr int kSigInt = 2;
    constexpr int kSigQuit = 3;
    constexpr int kSigAlrm = 14;
    constexpr int kSigTerm = 15;
    const Case cases[] = {
        {.fault = "open:1:SIGINT", .signal = kSigInt, .renamed = {}},
        {.fault = "open:3:SIGTERM", .signal = kSigTerm, .renamed = {}},
        {.fault = "fdatasync:6:SIGHUP", .signal = kSigHup, .renamed = {}},
        {.fault = "rename:3:SIGQUIT", .signal = kSigQuit, .renamed = {"DRIVER", "MUS00", "MUS01"}},
        {.fault = "rename:6:SIGALRM",
         .signal = kSigAlrm,
         .renamed = {"DRIVER", "MUS00", "MUS01", "MUS02", "MUS03", "MUS04"}},
    };
    const Image image = MakeKnownDisk(kDisk);
    const Outcome clean = CleanRun(kDisk, image);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        Sandbox box;
        Outcome expected = {.status = -1, .out = clean.out, .err = "", .files = box.PutEarlierFiles(clean.files)};
        for (const std::string& name : c.renamed) {
            expected.files[name] = clean.files.at(name);
        }
        const RunResult run = box.RunWithFaults(c.fault, {Utf8(box.WriteImage(image.Build()))});
        EXPECT_EQ(run.signal, c.signal);
        ExpectRun(run, expected);
    }
}

// Windows: a console event (Ctrl-C) as the files are flushed removes every
// temporary file, and the handler's answer hands the event on, so the run
// ends as Ctrl-C ends a process. (The faults build there calls the handler
// on the run's own thread; as a rename is made it would wait on itself.)
TEST(Outputs, ConsoleEventRemovesEveryTemporaryFileAndEndsTheRun) {
    if (Sandbox::HasFaults() || !Sandbox::HasWriteFaults()) {
        GTEST_SKIP() << "the console's events are Windows'";
    }
    constexpr unsigned kEndedByControlC = 0xC000013A;
    const Image image = MakeKnownDisk(kDisk);
    const Outcome clean = CleanRun(kDisk, image);
    for (const char* fault : {"fdatasync:1:SIGINT", "fdatasync:6:SIGINT"}) {
        SCOPED_TRACE(fault);
        Sandbox box;
        const Outcome expected = {
            .status = static_cast<int>(kEndedByControlC), .out = clean.out, .files = box.PutEarlierFiles(clean.files)};
        ExpectRun(box.RunWithFaults(fault, {Utf8(box.WriteImage(image.Build()))}), expected);
    }
}

// The four disks, and a signal as a later part of the file is read, when
// the files of the first disk are cut: every line due is there, and
// nothing was replaced or left.
TEST(Outputs, SignalBeforeTheCommitReplacesNothing) {
    if (!Sandbox::HasFaults()) {
        GTEST_SKIP() << "no build with faults planted in its writes here";
    }
    constexpr int kSigInt = 2;
    Buffer file;
    Outcome whole;
    for (KnownDisk disk : kAllKnownDisks) {
        const Image image = MakeKnownDisk(disk);
        file = Concat({file, image.Build()});
        whole = Then(whole, CleanRun(disk, image));
    }
    Sandbox box;
    const Files earlier = box.PutEarlierFiles(whole.files);
    const RunResult run = box.RunWithFaults("pread:4:SIGINT", {Utf8(box.WriteImage(file))});
    EXPECT_EQ(run.signal, kSigInt);
    EXPECT_EQ(run.err, "");
    EXPECT_TRUE(whole.out.starts_with(run.out) && run.out.size() < whole.out.size()) << run.out;
    EXPECT_TRUE(run.out.starts_with(CleanRunOutput(KnownDisk::OriginalA))) << run.out;
    EXPECT_TRUE(SameFiles(run.files, earlier));
    EXPECT_EQ(run.calls, "");
}

// Sixteen times the four disks: each name is created, flushed and renamed
// once, holding the last disk's file.
TEST(Outputs, EachNameIsWrittenOncePerRun) {
    if (!Sandbox::HasFaults()) {
        GTEST_SKIP() << "no build with faults planted in its writes here";
    }
    constexpr int kGroups = 16;
    Buffer file;
    Outcome expected;
    std::uint32_t salt = 0;
    for (int g = 0; g < kGroups; ++g) {
        for (KnownDisk disk : kAllKnownDisks) {
            const Image image = MakeKnownDisk(disk, ++salt);
            file = Concat({file, image.Build()});
            expected = Then(expected, CleanRun(disk, image));
        }
    }
    Sandbox box;
    const RunResult run = box.RunWithFaults("", {Utf8(box.WriteImage(file))});
    ExpectRun(run, expected);
    std::string creates;
    for (const char* name : {"DRIVER", "MUS00", "MUS01", "MUS02", "MUS03", "MUS04", "MUS05", "MUS06", "MUS07"}) {
        creates += "create ." + std::string(name) + ".d88cut-";
    }
    std::string seen;
    std::size_t flushes = 0;
    std::istringstream lines(run.calls);
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with("create ")) {
            seen += line.substr(0, line.rfind('-') + 1);
        }
        flushes += line.starts_with("flush ") ? 1 : 0;
    }
    EXPECT_EQ(seen, creates);
    EXPECT_EQ(flushes, expected.files.size());
}

TEST(Outputs, ConsoleThatTakesNothingStopsNoCut) {
    const Image a = MakeKnownDisk(KnownDisk::OriginalA);
    const Image b = MakeKnownDisk(KnownDisk::BackupB);
    Outcome expected = Then(CleanRun(KnownDisk::OriginalA, a), CleanRun(KnownDisk::BackupB, b));
    expected.out = "";  // the lines went to the stream, which kept none of them
    for (platform::Stdout to : {platform::Stdout::ClosedPipe, platform::Stdout::FullDevice}) {
        SCOPED_TRACE(static_cast<int>(to));
        if (!platform::CanSendStdoutTo(to)) {
            continue;
        }
        const RunResult run = RunOn(Concat({a.Build(), b.Build()}), {.stdout_to = to});
        EXPECT_EQ(run.signal, 0);
        ExpectRun(run, expected);
    }
}

// Whatever stands at the temporary names an earlier run may have left (up
// to kMaxAttempts of them per file) never blocks a file and is never
// written through: a link there stays, a dead run's file is removed. With
// the random start fixed at 0 the tool meets every one of them before a
// free name.
TEST(Outputs, NamesLeftAtTemporaryNamesNeverBlockAFileAndLinksThereStay) {
    struct Case {
        const char* name;
        unsigned leftovers;  // at .NAME.d88cut-0 and on, for every output name
        bool start_at_zero;
    };
    const Case cases[] = {
        {.name = "random start", .leftovers = PendingFile::kMaxAttempts, .start_at_zero = false},
        {.name = "start at 0", .leftovers = PendingFile::kMaxAttempts - 1, .start_at_zero = true},
    };
    const Image image = MakeKnownDisk(kDisk);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.start_at_zero && !Sandbox::HasFaults()) {
            continue;
        }
        Sandbox box;
        const fs::path outside = box.Inputs() / "outside";
        const Buffer outside_bytes = {'m', 'i', 'n', 'e'};
        WriteFile(outside, outside_bytes);
        Outcome expected = CleanRun(kDisk, image);
        for (const auto& [name, bytes] : ExpectedFiles(kDisk, image)) {
            for (unsigned n = 0; n < c.leftovers; ++n) {
                const std::string leftover = "." + name + ".d88cut-" + std::to_string(n);
                if (n % 2 == 1 && platform::CanMakeLinks()) {
                    fs::create_symlink(outside, box.Work() / leftover);
                    expected.files[leftover + "@"] = {};
                } else {
                    // A dead run's: removed once the commit is through.
                    const Buffer bytes_left(leftover.begin(), leftover.end());
                    WriteFile(box.Work() / leftover, bytes_left);
                }
            }
        }
        const std::vector<std::string> args = {Utf8(box.WriteImage(image.Build()))};
        ExpectRun(c.start_at_zero ? box.RunWithFaults("getentropy:1:ZERO", args) : box.Run(args), expected);
        EXPECT_EQ(ListFiles(box.Inputs()), (Files{{"disk.d88", image.Build()}, {"outside", outside_bytes}}));
    }
}

// At the commit, what a dead run left at the temporary names of this run's
// names goes; a file a live run holds there stays, and so does anything of
// other names or another shape of name.
TEST(Outputs, LeftoverOfADeadRunGoesOneALiveRunHoldsStays) {
    const Image image = MakeKnownDisk(kDisk);
    Sandbox box;
    Outcome expected = CleanRun(kDisk, image);
    std::vector<std::shared_ptr<void>> live;
    const auto put = [&box](const std::string& name) {
        Buffer bytes(name.begin(), name.end());
        WriteFile(box.Work() / name, bytes);
        return bytes;
    };
    for (const char* name : {"DRIVER", "MUS00", "MUS04"}) {
        const std::string dead = "." + std::string(name) + ".d88cut-7";
        const std::string held = "." + std::string(name) + ".d88cut-8";
        const std::string other_shape = "." + std::string(name) + ".d88cut-8x";
        put(dead);
        expected.files[held + platform::AttributeMarks(box.Work() / held)] = put(held);
        expected.files[other_shape + platform::AttributeMarks(box.Work() / other_shape)] = put(other_shape);
        live.push_back(platform::HoldAsALiveRun(box.Work() / held));
    }
    const std::string not_written = ".MUS05.d88cut-3";  // no name of this run
    expected.files[not_written + platform::AttributeMarks(box.Work() / not_written)] = put(not_written);
    ExpectRun(box.RunOn(image.Build()), expected);
}

// A file the user may not write is reported and kept, as an open for
// writing would refuse it; the other names are written.
TEST(Outputs, FileTheUserMayNotWriteIsReportedAndKept) {
    const Image image = MakeKnownDisk(kDisk);
    Sandbox box;
    Outcome expected = CleanRun(kDisk, image);
    const Files earlier = box.PutEarlierFiles(expected.files);
    const std::shared_ptr<void> unwritable = platform::MakeUnwritable(box.Work() / "MUS01");
    if (unwritable == nullptr) {
        GTEST_SKIP() << "this file system cannot make a file that root may not write";
    }
    const RunResult run = box.RunOn(image.Build());
    expected.status = 2;
    expected.err = CannotWrite("MUS01", kNotPermitted);
    expected.files.erase("MUS01");
    expected.files["MUS01" + platform::AttributeMarks(box.Work() / "MUS01")] = earlier.at("MUS01");
    ExpectRun(run, expected);
}

// A file with another link is written in place, not replaced: the other
// link sees the new bytes too.
TEST(Outputs, FileWithAnotherLinkIsWrittenInPlace) {
    const Image image = MakeKnownDisk(kDisk);
    Sandbox box;
    const Outcome expected = CleanRun(kDisk, image);
    box.PutEarlierFiles(expected.files);
    const fs::path other_link = box.Inputs() / "other link";
    fs::create_hard_link(box.Work() / "MUS00", other_link);
    ExpectRun(box.RunOn(image.Build()), expected);
    EXPECT_EQ(ListFiles(box.Inputs()).at("other link"), expected.files.at("MUS00"));
}

// A replaced file keeps its permission bits whatever the umask (022 here);
// a new file, and one that replaces a link, gets 0666 less the umask.
TEST(Outputs, ReplacedFileKeepsItsModeNewFileTakesTheUmasks) {
    if (platform::ReadOnlyFileIsKept()) {
        GTEST_SKIP() << "this platform's files have no permission bits";
    }
    const Image image = MakeKnownDisk(kDisk);
    Sandbox box;
    WriteFile(box.Work() / "DRIVER", {});
    WriteFile(box.Work() / "MUS00", {});
    WriteFile(box.Work() / "MUS01", {});
    WriteFile(box.Work() / "MUS03", {});
    fs::permissions(box.Work() / "DRIVER", static_cast<fs::perms>(0600));
    fs::permissions(box.Work() / "MUS00", static_cast<fs::perms>(0640));
    fs::permissions(box.Work() / "MUS01", static_cast<fs::perms>(0777));
    fs::permissions(box.Work() / "MUS03", static_cast<fs::perms>(0604));
    fs::create_symlink(box.Work() / "MUS03", box.Work() / "MUS04");
    ExpectRun(box.RunOn(image.Build()), CleanRun(kDisk, image));
    const std::pair<const char*, unsigned> modes[] = {
        {"DRIVER", 0600}, {"MUS00", 0640}, {"MUS01", 0777}, {"MUS02", 0644}, {"MUS03", 0604}, {"MUS04", 0644},
    };
    for (const auto& [name, mode] : modes) {
        EXPECT_EQ(static_cast<unsigned>(fs::status(box.Work() / name).permissions()), mode) << name;
    }
}

// Windows neither lets a read-only file be replaced nor one held open
// without delete sharing: each is reported and kept, and no temporary file
// is left.
TEST(Outputs, FileWindowsWillNotReplaceIsReportedAndKept) {
    if (!platform::ReadOnlyFileIsKept()) {
        GTEST_SKIP() << "only Windows refuses to replace such a file";
    }
    const Image image = MakeKnownDisk(kDisk);
    Sandbox box;
    Outcome expected = CleanRun(kDisk, image);
    const Files earlier = box.PutEarlierFiles(expected.files);
    fs::permissions(box.Work() / "MUS00", fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    RunResult run;
    {
        const std::shared_ptr<void> held = platform::HoldOpen(box.Work() / "MUS02");
        run = box.RunOn(image.Build());
    }
    fs::permissions(box.Work() / "MUS00", fs::perms::owner_write, fs::perm_options::add);
    expected.status = 2;
    expected.err = CannotWrite("MUS00", kNotPermitted) + CannotWrite("MUS02", kInUse);
    expected.files.erase("MUS00");
    expected.files["MUS00 [read-only]"] = earlier.at("MUS00");
    expected.files["MUS02"] = earlier.at("MUS02");
    ExpectRun(run, expected);
}

}  // namespace
}  // namespace d88test
