// The run's events as the walk and the steps report them, recorded in
// process on the fixtures: what each edge (the console, the page, a window)
// makes its words from.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "fixtures/d88_builder.h"
#include "fixtures/damage_cases.h"
#include "fixtures/event_log.h"
#include "fixtures/known_disks.h"
#include "support/expected.h"
#include "support/faults.h"
#include "support/sandbox.h"
#include "tool/entry.h"

namespace d88test {
namespace {

namespace fs = std::filesystem;

struct Recorded {
    int status = -1;
    std::vector<std::string> events;
    Files files;     // the working directory afterwards
    Files last_cut;  // each name's bytes as it was cut last
};

// Runs the core on `file` in a fresh working directory, as main does, with
// a fresh workspace.
Recorded RunInProcess(const Buffer& file) {
    const Sandbox box;
    const std::string path = Utf8(box.WriteImage(file));
    const fs::path was = fs::current_path();
    fs::current_path(box.Work());
    const auto workspace = std::make_unique<Workspace>();
    EventLog log;
    const char* argv[] = {"d88cut", path.c_str(), nullptr};
    const int status = RunD88Cut(2, argv, *workspace, log);
    fs::current_path(was);
    return {.status = status, .events = log.Lines(), .files = ListFiles(box.Work()), .last_cut = log.LastCut()};
}

// The events as EventLog writes them.
std::string Q(const std::string& text) {
    return "\"" + text + "\"";
}
std::string ExaminedEvent(int image, const char* format, const char* disk) {
    return "{\"type\": \"examined\", \"image\": " + std::to_string(image) + ", \"format\": " + format +
           ", \"disk\": " + disk + "}";
}
std::string CuttingEvent(const std::string& name, std::size_t size) {
    return "{\"type\": \"cutting\", \"name\": " + Q(name) + ", \"size\": " + std::to_string(size) + "}";
}
std::string KeptEvent(const std::string& name) {
    return "{\"type\": \"kept\", \"name\": " + Q(name) + "}";
}
std::string ZerosEvent(const ZeroBytes& z) {
    return "{\"type\": \"leftAsZeros\", \"name\": " + Q(z.name) + ", \"from\": " + std::to_string(z.from) +
           ", \"to\": " + std::to_string(z.to) + ", \"why\": " + Q(JsonName(z.why)) + "}";
}
std::string FellShortEvent(Shortfall why) {
    return "{\"type\": \"runFellShort\", \"why\": " + Q(JsonName(why)) + "}";
}
std::string NotWrittenEvent(const std::string& name) {
    return "{\"type\": \"notWritten\", \"name\": " + Q(name) + "}";
}
std::string ImageEvent(const char* type, int image) {
    return "{\"type\": " + Q(type) + ", \"image\": " + std::to_string(image) + "}";
}
std::string FinishedEvent(int status) {
    return "{\"type\": \"finished\", \"status\": " + std::to_string(status) + "}";
}
constexpr char kImagesNotExamined[] = "{\"type\": \"imagesNotExamined\"}";

std::string ExaminedEvent(int image, KnownDisk disk) {
    const bool original = disk == KnownDisk::OriginalA || disk == KnownDisk::OriginalB;
    const bool a = disk == KnownDisk::OriginalA || disk == KnownDisk::BackupA;
    return ExaminedEvent(image, original ? "\"Original\"" : "\"Backup\"", a ? "\"A\"" : "\"B\"");
}

// Image `image`, a known disk, read whole: its recognition, then each file
// cut, in name order, which is the order they are cut in.
std::vector<std::string> CleanEvents(int image, KnownDisk disk, const Image& d) {
    std::vector<std::string> events = {ExaminedEvent(image, disk)};
    for (const auto& [name, bytes] : ExpectedFiles(disk, d)) {
        events.push_back(CuttingEvent(name, bytes.size()));
    }
    return events;
}

// The names put in place when the run ends, in the order each was first cut.
std::vector<std::string> KeptEvents(std::initializer_list<const char*> names) {
    std::vector<std::string> events;
    for (const char* name : names) {
        events.push_back(KeptEvent(name));
    }
    return events;
}

std::vector<std::string> KeptEvents(KnownDisk disk, const Image& d) {
    std::vector<std::string> events;
    for (const auto& [name, bytes] : ExpectedFiles(disk, d)) {
        events.push_back(KeptEvent(name));
    }
    return events;
}

std::vector<std::string> Join(std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> all;
    for (const auto& part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

std::vector<std::string> Only(const std::vector<std::string>& events, std::initializer_list<const char*> types) {
    std::vector<std::string> kept;
    for (const std::string& event : events) {
        if (std::any_of(types.begin(), types.end(),
                        [&](const char* type) { return event.starts_with("{\"type\": " + Q(type)); })) {
            kept.push_back(event);
        }
    }
    return kept;
}

TEST(Events, CleanDiskOfEachKindCutsEveryFileWhole) {
    for (KnownDisk disk : kAllKnownDisks) {
        SCOPED_TRACE(DiskName(disk));
        const Image image = MakeKnownDisk(disk);
        const Recorded run = RunInProcess(image.Build());
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.events, Join({CleanEvents(0, disk, image), KeptEvents(disk, image), {FinishedEvent(0)}}));
        EXPECT_TRUE(SameFiles(run.last_cut, ExpectedFiles(disk, image)));
    }
}

// Every zeroed range names the one file whose bytes those were, and where
// in it; a run that brought nothing leaves its file unwritten.
TEST(Events, DamagedDiskTellsWhichBytesOfWhichFileAreZeros) {
    for (const DamageCase& c : DamageCases()) {
        SCOPED_TRACE(c.name);
        const Files intact = ExpectedFiles(c.disk, MakeKnownDisk(c.disk));
        const Recorded run = RunInProcess(c.Damaged().Build());
        EXPECT_EQ(run.status, 2);

        std::vector<std::string> zeros;
        for (const ZeroBytes& z : c.zeros) {
            zeros.push_back(ZerosEvent(z));
        }
        EXPECT_EQ(Only(run.events, {"leftAsZeros"}), zeros);
        EXPECT_EQ(Only(run.events, {"runFellShort"}),
                  std::vector<std::string>(static_cast<std::size_t>(c.shortfalls), FellShortEvent(c.why)));
        std::vector<std::string> not_written;
        for (const auto& [name, bytes] : intact) {
            if (std::find(c.cut.begin(), c.cut.end(), name) == c.cut.end()) {
                not_written.push_back(NotWrittenEvent(name));
            }
        }
        EXPECT_EQ(Only(run.events, {"notWritten"}), not_written);
        EXPECT_TRUE(SameFiles(run.last_cut, c.Expected().files));

        // Each file's zeros come right after it is cut, before it is kept.
        for (const ZeroBytes& z : c.zeros) {
            const auto at = std::find(run.events.begin(), run.events.end(), ZerosEvent(z));
            ASSERT_NE(at, run.events.end());
            const std::string cut = "{\"type\": \"cutting\", \"name\": " + Q(z.name) + ",";
            const auto cutting =
                std::find_if(run.events.begin(), at, [&](const std::string& e) { return e.starts_with(cut); });
            EXPECT_NE(cutting, at) << "no cutting of " << z.name << " before its zeros";
            EXPECT_EQ(std::find(cutting, at, KeptEvent(z.name)), at) << z.name << " kept before its zeros";
        }
    }
}

// Zeros that meet for two reasons stay two ranges: a sector missing, then a
// run whose first sector is too short.
TEST(Events, ZerosThatMeetForDifferentReasonsAreToldApart) {
    Image image = MakeKnownDisk(KnownDisk::BackupB);
    image.Remove(78, 3);  // MUS07's bytes 512 to 768
    for (Sector& sector : image.tracks.at(9)) {
        if (sector.r == 1) {
            sector.data.resize(100);  // too short for the 256 bytes the run needs: 768 to 2,048
        }
    }
    const Recorded run = RunInProcess(image.Build());
    EXPECT_EQ(Only(run.events, {"leftAsZeros"}),
              (std::vector<std::string>{ZerosEvent({"MUS07", 512, 768, Shortfall::SectorMissing}),
                                        ZerosEvent({"MUS07", 768, 2048, Shortfall::SectorShort})}));
}

// A download cut short: the file ends 3,000 bytes into Original A's last
// sector (track 10), which is then too short for every run that needs more.
TEST(Events, FileCutShortIsToldBeforeItsImage) {
    const Image image = MakeKnownDisk(KnownDisk::OriginalA);
    Buffer file = image.Build();
    file.resize(file.size() - 8192 + 3000);
    const Recorded run = RunInProcess(file);
    EXPECT_EQ(run.status, 2);
    const Files whole = ExpectedFiles(KnownDisk::OriginalA, image);
    std::vector<std::string> expected = {ImageEvent("imageCutShort", 0), ExaminedEvent(0, KnownDisk::OriginalA)};
    for (const char* name : {"DRIVER", "MUS00", "MUS01"}) {
        expected.push_back(CuttingEvent(name, whole.at(name).size()));
    }
    expected.insert(expected.end(),
                    {
                        FellShortEvent(Shortfall::SectorShort),  // the copy of all 8,192 bytes of track 10
                        CuttingEvent("MUS02", 1536),
                        ZerosEvent({"MUS02", 1280, 1536, Shortfall::SectorShort}),
                        CuttingEvent("MUS03", 2048),             // bytes 256 to 2,304 of track 10 arrived
                        FellShortEvent(Shortfall::SectorShort),  // bytes 3,584 to 5,632 did not
                        NotWrittenEvent("MUS04"),
                    });
    expected = Join({expected, KeptEvents({"DRIVER", "MUS00", "MUS01", "MUS02", "MUS03"}), {FinishedEvent(2)}});
    EXPECT_EQ(run.events, expected);
    EXPECT_EQ(run.last_cut.at("MUS03"), whole.at("MUS03"));
}

// Only the image that runs past the end is cut short.
TEST(Events, OnlyTheImageThatRunsPastTheEndIsCutShort) {
    const Buffer first = MakeKnownDisk(KnownDisk::OriginalA).Build();
    Buffer second = MakeKnownDisk(KnownDisk::OriginalB).Build();
    second.resize(second.size() - 100);
    const Recorded run = RunInProcess(Concat({first, second}));
    EXPECT_EQ(Only(run.events, {"imageCutShort", "examined"}),
              (std::vector<std::string>{ExaminedEvent(0, KnownDisk::OriginalA), ImageEvent("imageCutShort", 1),
                                        ExaminedEvent(1, KnownDisk::OriginalB)}));
}

struct CapCase {
    const char* name;
    int images;
    std::size_t tail;  // bytes after the last image
    bool more;
};

// An image that is passed over: one sector of N 3 on its format track.
Buffer PassedOver() {
    Image image;
    image.tracks[2] = {Sector{.c = 1, .h = 0, .r = 1, .n = 3, .data = Pattern(9, 1024)}};
    return image.Build();
}

TEST(Events, ImagesPastThe64thAreToldAsNotExamined) {
    const CapCase cases[] = {
        {"64 images", 64, 0, false},
        {"64 images and less than a header", 64, 687, false},
        {"64 images and a header", 64, 688, true},
        {"70 images", 70, 0, true},
        {"63 images and stray bytes", 63, 687, false},
    };
    for (const CapCase& c : cases) {
        SCOPED_TRACE(c.name);
        Buffer file;
        for (int i = 0; i < c.images; ++i) {
            file = Concat({file, PassedOver()});
        }
        file = Concat({file, Buffer(c.tail, 0x41)});
        const Recorded run = RunInProcess(file);
        std::vector<std::string> expected;
        for (int i = 0; i < std::min(c.images, 64); ++i) {
            expected.push_back(ExaminedEvent(i, "null", "null"));
        }
        if (c.more) {
            expected.push_back(kImagesNotExamined);
        }
        expected.push_back(FinishedEvent(0));
        EXPECT_EQ(run.events, expected);
    }
}

// The cap is told only by a walk that got to its end.
TEST(Events, RunStoppedEarlyDoesNotTellOfImagesPastThe64th) {
    Image no_track2;
    no_track2.tracks[3] = {Sector{.c = 1, .h = 1, .r = 1, .n = 3, .data = Pattern(3, 1024)}};
    Buffer file = no_track2.Build();
    for (int i = 0; i < 70; ++i) {
        file = Concat({file, PassedOver()});
    }
    const Recorded run = RunInProcess(file);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.events, (std::vector<std::string>{ImageEvent("unsupportedFormat", 0), FinishedEvent(1)}));
}

// The status is the worst of every image's, not the last one's; and an
// earlier image's zeros never mark a later image's files.
TEST(Events, StatusIsTheWorstOverAllImages) {
    Image damaged = MakeKnownDisk(KnownDisk::OriginalA);
    damaged.Remove(10, 1);
    const Image clean = MakeKnownDisk(KnownDisk::OriginalB);
    const Recorded run = RunInProcess(Concat({damaged.Build(), clean.Build()}));
    EXPECT_EQ(run.status, 2);
    const auto second = std::find(run.events.begin(), run.events.end(), ExaminedEvent(1, KnownDisk::OriginalB));
    EXPECT_EQ(std::vector<std::string>(second, run.events.end()),
              Join({CleanEvents(1, KnownDisk::OriginalB, clean),
                    KeptEvents({"DRIVER", "MUS00", "MUS01", "MUS02", "MUS05", "MUS06", "MUS07"}),
                    {FinishedEvent(2)}}));
}

// A file smaller than one read is read once, however short its last
// sector: what lies at the file's end is never asked for again.
TEST(Events, FileCutShortAtItsEndIsReadOnce) {
    if (!Sandbox::HasFaults()) {
        GTEST_SKIP() << "the reads cannot be counted here";
    }
    Buffer file = MakeKnownDisk(KnownDisk::OriginalA).Build();
    file.resize(file.size() - 8192 + 3000);
    ASSERT_LT(file.size(), D88Reader::kWindowSize);
    faults::PlanReads({});
    const Recorded run = RunInProcess(file);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(faults::ReadsSeen(), 1U);
}

}  // namespace
}  // namespace d88test
