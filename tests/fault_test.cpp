// Faults a careless change would make where the other tests do not look:
// writes taken in parts, signals the run was started to ignore, every
// temporary name taken, all three standard streams closed, a block device
// as input, a reader opened anew, a console event in the commit, a console
// shared with cmd, and the windows of several drops.
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "d88/d88_reader.h"
#include "fixtures/d88_builder.h"
#include "fixtures/known_disks.h"
#include "support/expected.h"
#include "support/platform.h"
#include "support/sandbox.h"

namespace d88test {
namespace {

namespace fs = std::filesystem;

// Original A writes, in order: DRIVER, MUS00, MUS01, MUS02, MUS03, MUS04.
constexpr KnownDisk kDisk = KnownDisk::OriginalA;
constexpr char kPressEnter[] = "Press Enter to close.";

// Original B with nothing to read for MUS05 and MUS06: lines on both streams.
Buffer DamagedDisk() {
    Image image = MakeKnownDisk(KnownDisk::OriginalB);
    image.Remove(8, 1);
    return image.Build();
}

// A console line or an output file written in parts, or interrupted before
// any byte went, still comes out whole and once.
TEST(Faults, WritesTakenInPartsOrInterruptedLoseNothing) {
    if (!Sandbox::HasFaults()) {
        GTEST_SKIP() << "no build with faults planted in its calls here";
    }
    const Buffer file = DamagedDisk();
    Sandbox plain;
    const RunResult want = plain.RunOn(file);
    ASSERT_EQ(want.status, 2);
    ASSERT_NE(want.err, "");
    for (const char* plan : {"writev:1:SHORT", "writev:2:EINTR", "write:1:SHORT", "write:1:EINTR"}) {
        SCOPED_TRACE(plan);
        Sandbox box;
        ExpectRun(box.RunWithFaults(plan, {Utf8(box.WriteImage(file))}),
                  Outcome{.status = want.status, .out = want.out, .err = want.err, .files = want.files});
    }
}

// As nohup starts it: a hangup during the commit changes nothing.
TEST(Faults, HangupTheRunWasStartedToIgnoreStaysIgnored) {
    if (!Sandbox::HasFaults()) {
        GTEST_SKIP() << "no build with faults planted in its calls here";
    }
    constexpr int kSigHup = 1;  // kill -l's number; Windows, which skips, has no SIGHUP
    const Image image = MakeKnownDisk(kDisk);
    Sandbox box;
    const auto before = std::signal(kSigHup, SIG_IGN);  // inherited by the run
    const RunResult run = box.RunWithFaults("fdatasync:2:SIGHUP", {Utf8(box.WriteImage(image.Build()))});
    std::signal(kSigHup, before);
    EXPECT_EQ(run.signal, 0);
    ExpectRun(run, CleanRun(kDisk, image));
}

// With the random part known, every temporary name MUS00 could take is
// already there: MUS00 is not written, for that reason, and the files at
// those names stay as they were.
TEST(Faults, EveryTemporaryNameTakenIsReportedAndLeftAlone) {
    if (!Sandbox::HasFaults()) {
        GTEST_SKIP() << "no build with faults planted in its calls here";
    }
    constexpr int kAttempts = 100;  // as many names as the tool tries
    const Image image = MakeKnownDisk(kDisk);
    Sandbox box;
    Outcome expected = CleanRun(kDisk, image);
    expected.status = 2;
    expected.err = CannotWrite("MUS00", ErrorNumber(EEXIST));
    expected.files.erase("MUS00");
    for (int i = 0; i < kAttempts; ++i) {
        const std::string name = ".MUS00.d88cut-" + std::to_string(i);
        expected.files[name] = Buffer(name.begin(), name.end());
        WriteFile(box.Work() / name, expected.files[name]);
    }
    ExpectRun(box.RunWithFaults("getentropy:1:ZERO", {Utf8(box.WriteImage(image.Build()))}), expected);
}

// With 0, 1 and 2 all closed, the tool's own files would take them, and a
// message at the commit would land in one of them.
TEST(Faults, AllStandardStreamsClosedAndAFailureAtTheCommit) {
    if (!Sandbox::HasFaults()) {
        GTEST_SKIP() << "no build with faults planted in its calls here";
    }
    const Image image = MakeKnownDisk(kDisk);
    Sandbox box;
    const RunResult run =
        box.RunProgram("/bin/sh", {"-c", "D88CUT_FAULT=fdatasync:1:EIO exec \"$0\" \"$1\" <&- >&- 2>&-",
                                   D88CUT_FAULTS_EXE, Utf8(box.WriteImage(image.Build()))});
    EXPECT_EQ(run.status, 2);
    Files files = ExpectedFiles(kDisk, image);
    files.erase("DRIVER");  // the first flushed
    EXPECT_TRUE(SameFiles(run.files, files));
}

// Every new file is on the disk before any takes its name, and the folder is
// flushed once, after the last rename: a power cut at any point leaves each
// name its old file or its new one, whole.
TEST(Faults, EveryFileIsFlushedBeforeAnyRenameAndTheFolderAfterTheLast) {
    if (!Sandbox::HasFaults()) {
        GTEST_SKIP() << "no build with faults planted in its calls here";
    }
    const Image image = MakeKnownDisk(kDisk);
    Sandbox box;
    const RunResult run = box.RunWithFaults("", {Utf8(box.WriteImage(image.Build()))});
    ASSERT_EQ(run.status, 0);
    std::string order;  // a letter a call
    std::istringstream lines(run.calls);
    for (std::string line; std::getline(lines, line);) {
        order += line == "fsync" ? "s" : line.substr(0, 1);
    }
    EXPECT_EQ(order,
              "cccccc"
              "ffffff"
              "rrrrrr"
              "s")
        << run.calls;
}

// A disk image on a device, as a dumped floppy or a loop device gives it,
// is read as a file is.
TEST(Faults, BlockDeviceIsReadAsAFile) {
    const fs::path losetup = "/sbin/losetup";
    if (!fs::exists(losetup)) {
        GTEST_SKIP() << "no loop devices here";
    }
    constexpr std::size_t kDeviceBlock = 512;  // a loop device ends at a whole block
    const Image image = MakeKnownDisk(KnownDisk::BackupA);
    Buffer file = image.Build();
    file.resize((file.size() + kDeviceBlock - 1) / kDeviceBlock * kDeviceBlock);
    Sandbox box;
    const RunResult attached =
        box.RunProgram(losetup.string(), {"--find", "--show", "--read-only", Utf8(box.WriteImage(file))});
    if (attached.status != 0 || attached.out.empty()) {
        GTEST_SKIP() << "cannot attach a loop device: " << attached.err;
    }
    const std::string device = attached.out.substr(0, attached.out.find('\n'));
    const RunResult run = box.Run({device});
    box.RunProgram(losetup.string(), {"--detach", device});
    ExpectRun(run, CleanRun(KnownDisk::BackupA, image));
}

// Whatever image was selected in the last file, a file opened anew has none.
TEST(Faults, ReaderOpenedAnewHasNothingSelected) {
    Sandbox box;
    const fs::path a = box.Inputs() / "a.d88";
    const fs::path b = box.Inputs() / "b.d88";
    Image named = MakeKnownDisk(KnownDisk::OriginalA);
    named.name = "SET ONE";
    WriteFile(a, named.Build());
    WriteFile(b, MakeKnownDisk(KnownDisk::OriginalB).Build());
    const auto reader = std::make_unique<D88Reader>();
    std::uint8_t boot[256] = {};  // the boot sector, N = 1
    ASSERT_TRUE(reader->Open(Utf8(a).c_str()));
    ASSERT_TRUE(reader->SelectImage(0));
    ASSERT_GT(reader->ReadSector(0, 0, 0, 1, 1, boot, sizeof boot), 0U);
    ASSERT_STREQ(reader->ImageName(), "SET ONE");
    ASSERT_TRUE(reader->Open(Utf8(b).c_str()));
    EXPECT_STREQ(reader->ImageName(), "");
    EXPECT_EQ(reader->ReadSector(0, 0, 0, 1, 1, boot, sizeof boot), 0U);
    ASSERT_TRUE(reader->SelectImage(0));
    EXPECT_GT(reader->ReadSector(0, 0, 0, 1, 1, boot, sizeof boot), 0U);
}

// Ctrl-C while the files are written (on Windows the console handler, which
// the faults build calls itself, as wine cannot send the event): no name is
// replaced and no temporary file is left, hidden or not.
TEST(Faults, InterruptWhileWritingLeavesTheEarlierFilesAndNoTemporaryOne) {
    if (!Sandbox::HasWriteFaults()) {
        GTEST_SKIP() << "no build with faults planted in its writes here";
    }
    const Image image = MakeKnownDisk(kDisk);
    Sandbox box;
    const Files earlier = box.PutEarlierFiles(ExpectedFiles(kDisk, image));
    const RunResult run = box.RunWithFaults("write:2:SIGINT", {Utf8(box.WriteImage(image.Build()))});
    EXPECT_NE(run.status, 0);
    EXPECT_EQ(run.out, CleanRun(kDisk, image).out);
    EXPECT_TRUE(SameFiles(run.files, earlier));
}

// Started from cmd, the tool shares cmd's console: it says its usage and
// ends, without the hint or a wait for Enter that belong to a window of its own.
TEST(Faults, ConsoleSharedWithCmdNeverWaitsForEnter) {
    const char* cmd = std::getenv("ComSpec");
    if (cmd == nullptr) {
        GTEST_SKIP() << "no cmd here";
    }
    Sandbox box;
    fs::copy_file(D88CUT_EXE, box.Work() / "d88cut.exe");
    platform::Launch launch = box.LaunchOf({});
    launch.program = cmd;
    launch.argv = {"cmd", "/c", "d88cut.exe"};
    const std::optional<platform::Screen> screen = platform::RunInOwnConsole(launch, kPressEnter, std::nullopt);
    if (!screen) {
        GTEST_SKIP() << "this platform has no consoles";
    }
    EXPECT_EQ(screen->status, 1);
    EXPECT_FALSE(screen->waited);
    EXPECT_EQ(screen->shown.find("Drop a D88 file"), std::string::npos) << screen->shown;
}

// A drop whose folder cannot be entered cuts nothing, not even a file of the
// same name in the folder the tool started in.
TEST(Faults, DropIntoAFolderThatCannotBeEnteredWritesNowhere) {
    const Buffer file = MakeKnownDisk(kDisk).Build();
    Sandbox box;
    WriteFile(box.Work() / "a.d88", file);
    const std::optional<platform::Screen> screen =
        platform::RunInOwnConsole(box.LaunchOf({Utf8(box.Work() / "gone" / "a.d88")}), kPressEnter, std::nullopt);
    if (!screen) {
        GTEST_SKIP() << "this platform has no consoles";
    }
    EXPECT_EQ(screen->status, 1);
    EXPECT_TRUE(screen->waited);
    EXPECT_TRUE(SameFiles(ListFiles(box.Work()), Files{{"a.d88", file}}));
}

// Started with relative paths (as `start d88cut.exe one\a.d88 two\b.d88`
// from cmd gives a window of its own), each is taken from where the tool
// started, not from the folder the one before was cut into.
TEST(Faults, RelativePathsOfSeveralFilesAreTakenFromTheStartingFolder) {
    const Image disk = MakeKnownDisk(kDisk);
    Sandbox box;
    fs::create_directories(box.Work() / "one");
    fs::create_directories(box.Work() / "two");
    WriteFile(box.Work() / "one" / "a.d88", disk.Build());
    WriteFile(box.Work() / "two" / "b.d88", disk.Build());
    const std::optional<platform::Screen> screen =
        platform::RunInOwnConsole(box.LaunchOf({"one\\a.d88", "two\\b.d88"}), kPressEnter, box.Work() / "two");
    if (!screen) {
        GTEST_SKIP() << "this platform has no consoles";
    }
    EXPECT_EQ(screen->status, 0);
    Files in_two = ExpectedFiles(kDisk, disk);
    in_two["b.d88"] = disk.Build();
    EXPECT_TRUE(SameFiles(ListFiles(box.Work() / "two"), in_two)) << screen->shown;
}

// Two drops, the damaged one first: the window ends with the worse status,
// not the last one's.
TEST(Faults, DropsEndWithTheWorstStatusWhereverItCame) {
    Sandbox box;
    const fs::path damaged = box.Inputs() / "damaged.d88";
    const fs::path whole = box.Inputs() / "whole.d88";
    WriteFile(damaged, DamagedDisk());
    WriteFile(whole, MakeKnownDisk(kDisk).Build());
    const std::optional<platform::Screen> screen =
        platform::RunInOwnConsole(box.LaunchOf({Utf8(damaged), Utf8(whole)}), kPressEnter, box.Inputs());
    if (!screen) {
        GTEST_SKIP() << "this platform has no consoles";
    }
    EXPECT_TRUE(screen->waited);
    EXPECT_EQ(screen->status, 2);
}

}  // namespace
}  // namespace d88test
