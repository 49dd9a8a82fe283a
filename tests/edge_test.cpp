// Where a run meets its surroundings at their edges: standard streams
// closed, the D88 file at an output name, a file system that keeps no
// modes, a temporary file's mode, and a failure only the commit meets
// while both streams share one file.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "fixtures/d88_builder.h"
#include "fixtures/known_disks.h"
#include "support/expected.h"
#include "support/platform.h"
#include "support/sandbox.h"
#include "tool/console/messages.h"

namespace d88test {
namespace {

namespace fs = std::filesystem;

constexpr KnownDisk kDisk = KnownDisk::OriginalA;

// The lines the reasons go into are in msg::kAll, checked with the rest.
TEST(Edges, EveryReasonSaysTheSameInBothForms) {
    for (const msg::WriteReason& reason : msg::kWriteReasons) {
        SCOPED_TRACE(std::string(reason.text.utf8));
        EXPECT_EQ(Sjis(std::string(reason.text.utf8)), reason.text.sjis);
    }
}

// With nothing open at 0 and 1, the first file the tool opened would take
// descriptor 1 and its lines with it.
TEST(Edges, ClosedStandardStreamsLeaveEveryFileAsCut) {
    if (!platform::CanSendStdoutTo(platform::Stdout::Closed)) {
        GTEST_SKIP() << "standard streams cannot be closed here";
    }
    const Image a = MakeKnownDisk(KnownDisk::OriginalA);
    const Image b = MakeKnownDisk(KnownDisk::BackupB);
    Outcome expected = Then(CleanRun(KnownDisk::OriginalA, a), CleanRun(KnownDisk::BackupB, b));
    expected.out = "";  // there was no standard output to keep the lines
    ExpectRun(RunOn(Concat({a.Build(), b.Build()}), {.stdout_to = platform::Stdout::Closed}), expected);
}

// `d88cut MUS00` where MUS00 is the D88 file: the user's image stays, and
// every other name is cut.
TEST(Edges, InputAtAnOutputNameIsNeverReplaced) {
    const Image image = MakeKnownDisk(kDisk);
    Sandbox box;
    WriteFile(box.Work() / "MUS00", image.Build());
    Outcome expected = CleanRun(kDisk, image);
    expected.status = 2;
    expected.err = CannotWrite("MUS00", kSameAsInput);
    expected.files["MUS00"] = image.Build();
    ExpectRun(box.Run({"MUS00"}), expected);
}

// A temporary file is never readable by anyone who cannot read the file it
// replaces: while it is flushed it has that file's bits already. Where the
// mode call fails as a file system without modes fails it, the file is
// made again with the old bits as its mode, never left at 0600.
TEST(Edges, TemporaryFileHasTheModeOfTheFileItReplaces) {
    if (!Sandbox::HasFaults()) {
        GTEST_SKIP() << "no build with faults planted in its writes here";
    }
    struct Case {
        const char* fault;
        std::string flushed;  // each file's bits as it was flushed, in order
    };
    // DRIVER 0600, MUS00 0640, MUS01 0604, MUS02 0777 and MUS03 0200 stand
    // there; MUS04 is new, and gets 0666 less the umask (022).
    const Case cases[] = {
        {.fault = "", .flushed = "flush 600\nflush 640\nflush 604\nflush 777\nflush 200\nflush 644\n"},
        {.fault = "fchmod:1:ENOSYS", .flushed = "flush 600\nflush 640\nflush 604\nflush 777\nflush 200\nflush 644\n"},
        {.fault = "fchmod:2:EPERM", .flushed = "flush 600\nflush 640\nflush 604\nflush 777\nflush 200\nflush 644\n"},
        {.fault = "fchmod:4:ENOSYS", .flushed = "flush 600\nflush 640\nflush 604\nflush 755\nflush 200\nflush 644\n"},
    };
    const Image image = MakeKnownDisk(kDisk);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        Sandbox box;
        const std::pair<const char*, unsigned> modes[] = {
            {"DRIVER", 0600}, {"MUS00", 0640}, {"MUS01", 0604}, {"MUS02", 0777}, {"MUS03", 0200}};
        for (const auto& [name, mode] : modes) {
            WriteFile(box.Work() / name, {});
            fs::permissions(box.Work() / name, static_cast<fs::perms>(mode));
        }
        const RunResult run = box.RunWithFaults(c.fault, {Utf8(box.WriteImage(image.Build()))});
        ExpectRun(run, CleanRun(kDisk, image));
        std::string flushed;
        std::istringstream lines(run.calls);
        for (std::string line; std::getline(lines, line);) {
            if (line.starts_with("flush ")) {
                flushed += line + "\n";
            }
        }
        EXPECT_EQ(flushed, c.flushed);
    }
}

// Failures only the commit meets come at the end, after every line of
// standard output, in the order of the names; a failed read stays where
// it was said.
TEST(Edges, BothStreamsInOneFileWithAFailureAtTheCommit) {
    if (!platform::CanLimitFileSize()) {
        GTEST_SKIP() << "this platform cannot limit the size of the files a program writes";
    }
    // 2,000 bytes: DRIVER, MUS03 and MUS04 do not fit.
    constexpr std::uint64_t kLimit = 2000;
    Image image = MakeKnownDisk(kDisk);
    image.tracks[10][0].data.resize(6000);
    const RunResult run = RunOn(image.Build(), {.file_size_limit = kLimit, .streams_together = true});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, Recognised(kDisk) + Cutting("DRIVER") + Cutting("MUS00") + Cutting("MUS01") + ShortfallLine() +
                           Cutting("MUS02") + Cutting("MUS03") + Cutting("MUS04") + CannotWrite("DRIVER", kTooLarge) +
                           CannotWrite("MUS03", kTooLarge) + CannotWrite("MUS04", kTooLarge));
}

}  // namespace
}  // namespace d88test
