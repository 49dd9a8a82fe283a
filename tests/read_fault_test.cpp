// The tool when its reads go wrong, run end to end through the build that
// plants faults in its one platform read call (support/faults.h), and
// files whose headers point far past their end.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "fixtures/d88_builder.h"
#include "fixtures/known_disks.h"
#include "support/expected.h"
#include "support/sandbox.h"

namespace d88test {
namespace {

// Tracks that no recipe reads, each larger than one read of the tool brings
// in, so that the tracks the recipes read lie in different reads.
void AddFiller(Image& image, int first_track) {
    constexpr std::size_t kFillerSize = 60000;
    for (int t = first_track; t < first_track + 2; ++t) {
        const auto c = static_cast<std::uint8_t>(t / 2);
        const auto h = static_cast<std::uint8_t>(t % 2);
        image.tracks[t] = {
            Sector{.c = c, .h = h, .r = 1, .n = 6, .data = Pattern(500U + static_cast<std::uint32_t>(t), kFillerSize)}};
    }
}

// Backup A, then Original B: nine files, each written once, by every kind of
// step, from reads spread over the file.
struct Fixture {
    Image a = MakeKnownDisk(KnownDisk::BackupA, 1);
    Image b = MakeKnownDisk(KnownDisk::OriginalB, 2);
    Buffer file;
    Outcome clean;  // what a run that met no failure prints and leaves
    Files earlier;

    Fixture() {
        AddFiller(a, 40);  // between track 10 and track 78
        AddFiller(b, 4);   // between track 2 and track 8
        file = Concat({a.Build(), b.Build()});
        clean = Then(CleanRun(KnownDisk::BackupA, a), CleanRun(KnownDisk::OriginalB, b));
        earlier = EarlierFiles(clean.files);
    }

    RunResult Run(const Sandbox& box, const std::string& plan) const {
        box.PutEarlierFiles(clean.files);
        return box.RunWithFaults(plan, {Utf8(box.WriteImage(file))});
    }

    // What a run that stopped at a failed read must have left: what it
    // printed is the start of a clean run's output, the files it announced
    // hold their new bytes and every other file its earlier ones.
    void ExpectStopped(const RunResult& run) const {
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, Sjis("ファイルをオープンできません.\n"));
        ASSERT_TRUE(clean.out.starts_with(run.out)) << run.out;
        Files left = earlier;
        for (const auto& [name, bytes] : clean.files) {
            if (run.out.find(Cutting(name)) != std::string::npos) {
                left[name] = bytes;
            }
        }
        EXPECT_TRUE(SameFiles(run.files, left));
    }
};

class ReadFaults : public testing::Test {
protected:
    void SetUp() override {
        if (!Sandbox::HasFaults()) {
            GTEST_SKIP() << "no build with faults planted in its reads here";
        }
    }
    const Fixture fixture;
};

// An error at each read in turn, then a file that ends early from each read
// on: the run stops there, whichever step it is in, and says only that the
// file cannot be read. Past the last read, the run is clean.
TEST_F(ReadFaults, FailedReadStopsTheRunAndKeepsEveryEarlierFile) {
    constexpr int kMostReads = 100;
    int reads = 0;
    for (int n = 1; n <= kMostReads && reads == 0; ++n) {
        SCOPED_TRACE(n);
        Sandbox box;
        const RunResult run = fixture.Run(box, "pread:" + std::to_string(n) + ":EIO");
        if (run.status == 0) {
            ExpectRun(run, fixture.clean);
            reads = n - 1;
        } else {
            fixture.ExpectStopped(run);
        }
    }
    ASSERT_GE(reads, 8) << "the fixture should take many reads";
    for (int n = 1; n <= reads; ++n) {
        SCOPED_TRACE(n);
        Sandbox box;
        fixture.ExpectStopped(fixture.Run(box, "pread:" + std::to_string(n) + ":END"));
    }
    // The first read indexes the file: nothing is examined, nothing written.
    Sandbox box;
    const RunResult run = fixture.Run(box, "pread:1:EIO");
    EXPECT_EQ(run.out, "");
    EXPECT_TRUE(SameFiles(run.files, fixture.earlier));
}

// Interrupted once at any read, or brought in piece by piece at every read,
// the run goes on as if nothing had happened.
TEST_F(ReadFaults, InterruptedAndShortReadsGoOnWhereTheyStopped) {
    for (int n = 1; n <= 12; ++n) {
        SCOPED_TRACE(n);
        Sandbox box;
        ExpectRun(fixture.Run(box, "pread:" + std::to_string(n) + ":EINTR"), fixture.clean);
    }
    Sandbox box;
    ExpectRun(fixture.Run(box, "pread:1:SHORT"), fixture.clean);
}

// A read interrupted again and again is given up as a failed one: the run
// stops there rather than hang for ever.
TEST_F(ReadFaults, ReadInterruptedWithoutEndStopsTheRun) {
    for (int n : {1, 3}) {
        SCOPED_TRACE(n);
        Sandbox box;
        const RunResult run = fixture.Run(box, "pread:" + std::to_string(n) + ":EINTR+");
        fixture.ExpectStopped(run);
    }
}

// --- Headers that point far past the end of the file ---------------------

struct FarCase {
    const char* name;
    std::uint32_t disk_size;
};

// The next image would begin 2 GiB or 3 GiB on, where the file has ended:
// it is not there, and no read is made for it. A read there would fail
// where offsets are cut to 32 bits, as the page's pread does.
TEST(FarHeaders, ImageBeyondTheEndOfTheFileIsNotThere) {
    const FarCase cases[] = {{"2 GiB on", 0x80000000U}, {"3 GiB on", 0xC0000000U}};
    for (const FarCase& c : cases) {
        SCOPED_TRACE(c.name);
        Image first = MakeKnownDisk(KnownDisk::OriginalA);
        first.disk_size = c.disk_size;
        const Buffer file = Concat({first.Build(), MakeKnownDisk(KnownDisk::OriginalB).Build()});
        std::vector<std::string> plans = {""};
        if (Sandbox::HasFaults()) {
            plans.emplace_back("pread:1:PAST2GIB");
        }
        for (const std::string& plan : plans) {
            SCOPED_TRACE(plan);
            Sandbox box;
            const std::vector<std::string> args = {Utf8(box.WriteImage(file))};
            ExpectRun(plan.empty() ? box.Run(args) : box.RunWithFaults(plan, args),
                      CleanRun(KnownDisk::OriginalA, first));
        }
    }
}

}  // namespace
}  // namespace d88test
