// The run's events as the walk and the steps report them, recorded in
// process on the fixtures: what each edge (the console, the page, a window)
// makes its words from.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "fixtures/d88_builder.h"
#include "fixtures/damage_cases.h"
#include "fixtures/event_log.h"
#include "fixtures/known_disks.h"
#include "support/expected.h"
#include "support/faults.h"
#include "support/sandbox.h"
#include "tool/entry.h"
#include "tool/event_names.h"

namespace d88test {
namespace {

namespace fs = std::filesystem;

struct Recorded {
    int status = -1;
    std::vector<std::string> events;
    std::vector<Event> values;  // the same events, whose bytes are gone with the run
    Files files;                // the working directory afterwards
    Files last_cut;             // each name's bytes as it was cut last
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
    return {.status = status,
            .events = log.Lines(),
            .values = log.Values(),
            .files = ListFiles(box.Work()),
            .last_cut = log.LastCut()};
}

// The events as values, in the JSON the log records them in.
std::string Q(const std::string& text) {
    return "\"" + text + "\"";
}
// Bytes for a cutting event of any size: only the size is told.
std::span<const std::uint8_t> AnyBytes(std::size_t size) {
    static const Buffer kRoom(std::size_t{64} * 1024);
    return {kRoom.data(), size};
}
std::optional<DiskKind> KindOf(KnownDisk disk) {
    const bool original = disk == KnownDisk::OriginalA || disk == KnownDisk::OriginalB;
    const bool a = disk == KnownDisk::OriginalA || disk == KnownDisk::BackupA;
    return DiskKind{.format = original ? Format::Original : Format::Backup, .disk = a ? Disk::A : Disk::B};
}
std::string ExaminedEvent(int image, KnownDisk disk) {
    return JsonOf(ev::Examined{.image = image, .disk = KindOf(disk)});
}
std::string UnknownEvent(int image) {
    return JsonOf(ev::Examined{.image = image, .disk = std::nullopt});
}
std::string CuttingEvent(const std::string& name, std::size_t size) {
    return JsonOf(ev::Cutting{.name = name.c_str(), .bytes = AnyBytes(size)});
}
std::string KeptEvent(const std::string& name, int image = 0, bool zeros = false) {
    return JsonOf(ev::Kept{.name = name.c_str(), .image = image, .zeros = zeros});
}
std::string ZerosEvent(const ZeroBytes& z) {
    return JsonOf(ev::LeftAsZeros{.name = z.name.c_str(), .from = z.from, .to = z.to, .why = z.why});
}
std::string FellShortEvent(Shortfall why) {
    return JsonOf(ev::RunFellShort{.why = why});
}
std::string NotWrittenEvent(const std::string& name) {
    return JsonOf(ev::NotWritten{.name = name.c_str()});
}
std::string CutShortEvent(int image) {
    return JsonOf(ev::ImageCutShort{.image = image});
}
std::string FinishedEvent(int status) {
    return JsonOf(ev::Finished{.status = status});
}
std::string ImagesNotExaminedEvent() {
    return JsonOf(ev::ImagesNotExamined{});
}

// The run's events of one kind, as values.
template <typename Kind>
std::vector<Kind> ValuesOf(const std::vector<Event>& values) {
    std::vector<Kind> found;
    for (const Event& event : values) {
        if (const auto* e = std::get_if<Kind>(&event)) {
            found.push_back(*e);
        }
    }
    return found;
}

// Whether `event` is one of type `type`.
bool OfType(const std::string& event, const char* type) {
    return event.starts_with("{\"type\":" + Q(type));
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

// The run's story as the console, the window and the page's words tell it;
// the evidence (listings, pieces, which copy stands) is tested on its own.
std::vector<std::string> Story(const std::vector<std::string>& events);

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
        if (std::any_of(types.begin(), types.end(), [&](const char* type) { return OfType(event, type); })) {
            kept.push_back(event);
        }
    }
    return kept;
}

std::vector<std::string> Story(const std::vector<std::string>& events) {
    return Only(events, {"badCommandLine", "cannotOpen", "examined", "unsupportedFormat", "imageCutShort",
                         "imagesNotExamined", "runFellShort", "cutting", "leftAsZeros", "notWritten", "cannotWrite",
                         "kept", "folderNotFlushed", "inputFailed", "finished"});
}

TEST(Events, CleanDiskOfEachKindCutsEveryFileWhole) {
    for (KnownDisk disk : kAllKnownDisks) {
        SCOPED_TRACE(DiskName(disk));
        const Image image = MakeKnownDisk(disk);
        const Recorded run = RunInProcess(image.Build());
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(Story(run.events), Join({CleanEvents(0, disk, image), KeptEvents(disk, image), {FinishedEvent(0)}}));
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
            const std::string cut = CuttingEvent(z.name, c.Expected().files.at(z.name).size());
            const auto cutting = std::find(run.events.begin(), at, cut);
            EXPECT_NE(cutting, at) << "no cutting of " << z.name << " before its zeros";
            EXPECT_EQ(std::find(cutting, at, KeptEvent(z.name, 0, true)), at) << z.name << " kept before its zeros";
            EXPECT_NE(std::find(at, run.events.end(), KeptEvent(z.name, 0, true)), run.events.end());
        }
    }
}

// Zeros of two reasons stay two ranges: a sector missing, then a run whose
// first sector is too short; the run goes on to its next sector.
TEST(Events, ZerosThatMeetForDifferentReasonsAreToldApart) {
    Image image = MakeKnownDisk(KnownDisk::BackupB);
    image.Remove(78, 3);  // MUS07's bytes 512 to 768
    for (Sector& sector : image.tracks.at(9)) {
        if (sector.r == 1) {
            sector.data.resize(100);  // MUS07's bytes 768 to 868; 868 to 1,792 are zeros
        }
    }
    const Recorded run = RunInProcess(image.Build());
    EXPECT_EQ(Only(run.events, {"leftAsZeros"}),
              (std::vector<std::string>{ZerosEvent({"MUS07", 512, 768, Shortfall::SectorMissing}),
                                        ZerosEvent({"MUS07", 868, 1792, Shortfall::SectorShort})}));
}

// A download cut short: the file ends 3,000 bytes into Original A's last
// sector (track 10). Each run takes what of it is there; MUS04's bytes are
// all past the end.
TEST(Events, FileCutShortIsToldBeforeItsImage) {
    const Image image = MakeKnownDisk(KnownDisk::OriginalA);
    Buffer file = image.Build();
    file.resize(file.size() - 8192 + 3000);
    const Recorded run = RunInProcess(file);
    EXPECT_EQ(run.status, 2);
    const Files whole = ExpectedFiles(KnownDisk::OriginalA, image);
    std::vector<std::string> expected = {CutShortEvent(0), ExaminedEvent(0, KnownDisk::OriginalA)};
    for (const char* name : {"DRIVER", "MUS00", "MUS01"}) {
        expected.push_back(CuttingEvent(name, whole.at(name).size()));
    }
    expected.insert(expected.end(),
                    {
                        FellShortEvent(Shortfall::SectorShort),  // the copy of all 8,192 bytes of track 10
                        CuttingEvent("MUS02", 1536),             // its first 256 bytes arrived
                        CuttingEvent("MUS03", 2048),             // bytes 256 to 2,304 of track 10 arrived
                        FellShortEvent(Shortfall::SectorShort),  // bytes 3,584 to 5,632 did not
                        NotWrittenEvent("MUS04"),
                    });
    expected = Join({expected, KeptEvents({"DRIVER", "MUS00", "MUS01", "MUS02", "MUS03"}), {FinishedEvent(2)}});
    EXPECT_EQ(Story(run.events), expected);
    EXPECT_EQ(run.last_cut.at("MUS02"), whole.at("MUS02"));
    EXPECT_EQ(run.last_cut.at("MUS03"), whole.at("MUS03"));
}

// Only the image that runs past the end is cut short.
TEST(Events, OnlyTheImageThatRunsPastTheEndIsCutShort) {
    const Buffer first = MakeKnownDisk(KnownDisk::OriginalA).Build();
    Buffer second = MakeKnownDisk(KnownDisk::OriginalB).Build();
    second.resize(second.size() - 100);
    const Recorded run = RunInProcess(Concat({first, second}));
    EXPECT_EQ(Only(run.events, {"imageCutShort", "examined"}),
              (std::vector<std::string>{ExaminedEvent(0, KnownDisk::OriginalA), CutShortEvent(1),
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
            expected.push_back(UnknownEvent(i));
        }
        if (c.more) {
            expected.push_back(ImagesNotExaminedEvent());
        }
        expected.push_back(FinishedEvent(0));
        EXPECT_EQ(Story(run.events), expected);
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
    EXPECT_EQ(run.events, (std::vector<std::string>{
                              JsonOf(ev::UnsupportedFormat{
                                  .image = 0, .why = TrackFault::EntryZero, .not_examined = 63}),  // the indexed ones
                              FinishedEvent(1)}));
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
    EXPECT_EQ(Story(std::vector<std::string>(second, run.events.end())),
              Join({CleanEvents(1, KnownDisk::OriginalB, clean),
                    {KeptEvent("DRIVER"), KeptEvent("MUS00"), KeptEvent("MUS01"), KeptEvent("MUS02", 0, true),
                     KeptEvent("MUS05", 1), KeptEvent("MUS06", 1), KeptEvent("MUS07", 1)},
                    {FinishedEvent(2)}}));
}

// --- Why an image was passed over ---------------------------------------

std::string ListedEvent(int image, std::initializer_list<std::array<std::uint8_t, 4>> ids) {
    ev::TrackListed listed = {.image = image, .count = ids.size(), .ids = {}};
    std::size_t i = 0;
    for (const auto& id : ids) {
        std::copy(id.begin(), id.end(), listed.ids[i++]);
    }
    return JsonOf(listed);
}

std::string PassedOverEvent(int image, PassOver why, std::optional<Format> format) {
    return JsonOf(ev::PassedOver{.image = image, .why = why, .format = format});
}

struct PassCase {
    const char* name;
    Buffer file;
    std::vector<std::string> told;  // the events of the image, without Finished
};

TEST(Events, ImagePassedOverTellsWhy) {
    Image no_boot = MakeKnownDisk(KnownDisk::OriginalA);
    no_boot.tracks.erase(0);
    Image unsigned_disk = MakeKnownDisk(KnownDisk::BackupB);
    unsigned_disk.tracks[0][0].data = Pattern(9, 256);
    Image zero_entry;
    zero_entry.tracks[3] = {Sector{.c = 1, .h = 1, .r = 1, .n = 3, .data = Pattern(3, 1024)}};
    Image beyond_size = zero_entry;
    beyond_size.entries[2] = 100000;
    Image beyond_file = beyond_size;
    beyond_file.disk_size = 200000;
    const PassCase cases[] = {
        {"a listing of no format",
         PassedOver(),
         {ListedEvent(0, {{1, 0, 1, 3}}), PassedOverEvent(0, PassOver::UnknownListing, std::nullopt), UnknownEvent(0)}},
        {"no boot sector",
         no_boot.Build(),
         {ListedEvent(0, {{2, 0, 1, 6}}), PassedOverEvent(0, PassOver::NoBootSector, Format::Original),
          UnknownEvent(0)}},
        {"a boot sector of neither signature",
         unsigned_disk.Build(),
         {ListedEvent(0, {{1, 0, 1, 3}, {1, 0, 2, 3}, {1, 0, 3, 3}, {1, 0, 4, 3}, {1, 0, 5, 3}, {1, 0, 6, 2}}),
          PassedOverEvent(0, PassOver::NoSignature, Format::Backup), UnknownEvent(0)}},
        {"track 2's entry 0, an image after it",
         Concat({zero_entry.Build(), PassedOver()}),
         {JsonOf(ev::UnsupportedFormat{.image = 0, .why = TrackFault::EntryZero, .not_examined = 1})}},
        {"track 2 beyond the disk size",
         beyond_size.Build(),
         {JsonOf(ev::UnsupportedFormat{.image = 0, .why = TrackFault::BeyondDiskSize, .not_examined = 0})}},
        {"track 2 beyond the end of the file",
         beyond_file.Build(),
         {CutShortEvent(0),
          JsonOf(ev::UnsupportedFormat{.image = 0, .why = TrackFault::BeyondFileEnd, .not_examined = 0})}},
    };
    for (const PassCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Recorded run = RunInProcess(c.file);
        EXPECT_EQ(std::vector<std::string>(run.events.begin(), run.events.end() - 1), c.told);
    }
}

// --- Where each byte came from, and what the image marks -----------------

ev::PieceRead Piece(const char* name, std::size_t from, std::size_t to, std::size_t held, SectorAddress at,
                    std::size_t sector_from, ChunkEnd end, SectorMarks marks = {.data_size = 1024, .copies = 1}) {
    return {.name = name,
            .from = from,
            .to = to,
            .held = held,
            .at = at,
            .sector_from = sector_from,
            .end = end,
            .marks = marks};
}

std::vector<std::string> PiecesOf(const std::vector<std::string>& events, const std::string& name) {
    std::vector<std::string> pieces;
    for (const std::string& e : Only(events, {"piece"})) {
        if (e.find("\"name\":" + Q(name) + ",") != std::string::npos) {
            pieces.push_back(e);
        }
    }
    return pieces;
}

// Backup A without track 9 sector 3: MUS00 and MUS01 each hold a piece of
// the absent sector, and the pieces of the sectors around it.
TEST(Events, PiecesTellWhereEachByteOfAFileCameFrom) {
    Image image = MakeKnownDisk(KnownDisk::BackupA);
    image.Remove(9, 3);
    const Recorded run = RunInProcess(image.Build());
    const SectorMarks none = {};
    EXPECT_EQ(PiecesOf(run.events, "MUS00"),
              (std::vector<std::string>{
                  JsonOf(Piece("MUS00", 0, 1024, 1024, {9, 4, 1, 2, 3}, 0, ChunkEnd::Whole)),
                  JsonOf(Piece("MUS00", 1024, 1792, 0, {9, 4, 1, 3, 3}, 0, ChunkEnd::Absent, none)),
              }));
    EXPECT_EQ(PiecesOf(run.events, "MUS01"),
              (std::vector<std::string>{
                  JsonOf(Piece("MUS01", 0, 256, 0, {9, 4, 1, 3, 3}, 768, ChunkEnd::Absent, none)),
                  JsonOf(Piece("MUS01", 256, 1280, 1024, {9, 4, 1, 4, 3}, 0, ChunkEnd::Whole)),
                  JsonOf(Piece("MUS01", 1280, 1792, 512, {9, 4, 1, 5, 3}, 0, ChunkEnd::Whole)),
              }));
    // A short sector's piece holds what the sector does.
    Image short_one = MakeKnownDisk(KnownDisk::BackupA);
    short_one.tracks[10][2].data.resize(200);
    const Recorded short_run = RunInProcess(short_one.Build());
    EXPECT_EQ(PiecesOf(short_run.events, "MUS03").back(),
              JsonOf(Piece("MUS03", 1792, 2048, 200, {10, 5, 0, 3, 3}, 0, ChunkEnd::Short,
                           {.data_size = 200, .size_differs = true, .copies = 1})));
}

struct MarkCase {
    const char* name;
    void (*mark)(Sector&, std::vector<Sector>& track);
    SectorMarks told;
};

// The marks of a sector record are told on the piece they fill, and change
// neither the bytes nor the status.
TEST(Events, SectorMarksAreToldNotActedOn) {
    using Track = std::vector<Sector>;
    const MarkCase cases[] = {
        {"deleted data",
         [](Sector& s, Track&) { s.deleted = 0x10, s.status = 0x10; },
         {.status = 0x10, .deleted = true, .data_size = 1024, .copies = 1}},
        {"ID CRC error", [](Sector& s, Track&) { s.status = 0xA0; }, {.status = 0xA0, .data_size = 1024, .copies = 1}},
        {"data CRC error",
         [](Sector& s, Track&) { s.status = 0xB0; },
         {.status = 0xB0, .data_size = 1024, .copies = 1}},
        {"no data", [](Sector& s, Track&) { s.status = 0xC0; }, {.status = 0xC0, .data_size = 1024, .copies = 1}},
        {"no address mark",
         [](Sector& s, Track&) { s.status = 0xE0; },
         {.status = 0xE0, .data_size = 1024, .copies = 1}},
        {"no data mark", [](Sector& s, Track&) { s.status = 0xF0; }, {.status = 0xF0, .data_size = 1024, .copies = 1}},
        {"another controller error",
         [](Sector& s, Track&) { s.status = 0x20; },
         {.status = 0x20, .data_size = 1024, .copies = 1}},
        {"more data than its size code",
         [](Sector& s, Track&) { s.data.resize(1100); },
         {.data_size = 1100, .size_differs = true, .copies = 1}},
        {"its ID twice, the same bytes", [](Sector& s, Track& t) { t.push_back(s); }, {.data_size = 1024, .copies = 2}},
        {"its ID twice, other bytes",
         [](Sector& s, Track& t) {
             Sector other = s;
             other.data[7] ^= 0x5A;
             t.push_back(other);
         },
         {.data_size = 1024, .copies = 2, .copies_differ = true}},
        {"its ID twice, bytes differing only near the end",
         [](Sector& s, Track& t) {
             Sector other = s;
             other.data[1000] ^= 0x5A;
             t.push_back(other);
         },
         {.data_size = 1024, .copies = 2, .copies_differ = true}},
    };
    const Image clean = MakeKnownDisk(KnownDisk::BackupA);
    for (const MarkCase& c : cases) {
        SCOPED_TRACE(c.name);
        Image image = clean;
        Track& track = image.tracks.at(9);
        c.mark(track[1], track);  // R 2: MUS00's first 1,024 bytes
        const Recorded run = RunInProcess(image.Build());
        EXPECT_EQ(run.status, 0);
        EXPECT_TRUE(SameFiles(run.files, ExpectedFiles(KnownDisk::BackupA, clean)));
        EXPECT_EQ(PiecesOf(run.events, "MUS00").front(),
                  JsonOf(Piece("MUS00", 0, 1024, 1024, {9, 4, 1, 2, 3}, 0, ChunkEnd::Whole, c.told)));
    }
}

// The page's words for a sector's status are looked up by these names.
TEST(Events, StatusBytesAreNamedAsThePageLooksThemUp) {
    const std::pair<std::uint8_t, std::string_view> names[] = {
        {0x00, "normal"}, {0x10, "deletedData"},   {0xA0, "idCrcError"}, {0xB0, "dataCrcError"},
        {0xC0, "noData"}, {0xE0, "noAddressMark"}, {0xF0, "noDataMark"}, {0x20, "other"},
        {0xAF, "other"},  {0xC1, "other"},         {0xDF, "other"},      {0xE1, "other"},
    };
    for (const auto& [status, name] : names) {
        SCOPED_TRACE(static_cast<int>(status));
        EXPECT_EQ(StatusName(status), name);
    }
}

// Dumps of the Original format mark every 8,192-byte sector with a data
// CRC error: on that format it is told as normal, the stored byte beside.
TEST(Events, WhatEveryWholeDiskOfItsFormatCarriesIsNoDamage) {
    Image image = MakeKnownDisk(KnownDisk::OriginalA);
    for (int t : {2, 9, 10}) {
        image.tracks.at(t)[0].status = 0xB0;
    }
    const Recorded run = RunInProcess(image.Build());
    EXPECT_EQ(run.status, 0);
    const std::vector<ev::PieceRead> pieces = ValuesOf<ev::PieceRead>(run.values);
    ASSERT_FALSE(pieces.empty());
    for (const ev::PieceRead& piece : pieces) {
        SCOPED_TRACE(piece.name);
        EXPECT_EQ(piece.marks.status, 0xB0);
        EXPECT_TRUE(piece.marks.status_usual);
    }
}

// Which image's copy of each name stands, and why, as the fixtures describe it.
TEST(Events, CopyChosenTellsWhichImagesCopyStands) {
    for (const CopyCase& c : CopyCases()) {
        SCOPED_TRACE(c.name);
        const Recorded run = RunInProcess(c.file);
        for (const CopyCase::Stands& stands : c.stands) {
            SCOPED_TRACE(stands.name);
            const std::vector<ev::CopyChosen> chosen = ValuesOf<ev::CopyChosen>(run.values);
            const auto last = std::find_if(chosen.rbegin(), chosen.rend(),
                                           [&](const ev::CopyChosen& e) { return e.name == stands.name; });
            ASSERT_NE(last, chosen.rend());
            EXPECT_EQ(last->standing, stands.image);
            EXPECT_EQ(last->why == Standing::WholeOverZeros, stands.over_zeros);
            const std::vector<std::string> kept = Only(run.events, {"kept"});
            EXPECT_NE(std::find(kept.begin(), kept.end(), KeptEvent(stands.name, stands.image, false)), kept.end());
        }
    }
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

// --- The tracks the files came from --------------------------------------

// An edge that has no words for the evidence, as the console.
class QuietLog final : public RunEvents {
public:
    void On(const Event& event) override { types.push_back(JsonOf(event)); }
    bool WantsEvidence() const override { return false; }
    std::vector<std::string> types;
};

// Backup A without track 9 sector 3, and track 10 sector 1's ID stored
// twice: each track a piece came from is told once, after the image's
// files, with every record it holds in stored order; an edge that wants
// no evidence is spared the telling.
TEST(Events, TrackReadListsEveryRecordOfEachTrackAFileCameFrom) {
    Image image = MakeKnownDisk(KnownDisk::BackupA);
    image.Remove(9, 3);
    image.tracks.at(10).push_back(image.tracks.at(10)[0]);
    const Recorded run = RunInProcess(image.Build());
    const std::vector<std::string> tracks = Only(run.events, {"trackRead"});
    std::vector<int> told;
    told.reserve(tracks.size());
    for (const std::string& e : tracks) {
        told.push_back(std::stoi(e.substr(e.find("\"track\":") + 8)));
    }
    EXPECT_TRUE(std::is_sorted(told.begin(), told.end()));
    EXPECT_EQ(std::adjacent_find(told.begin(), told.end()), told.end()) << "a track told twice";
    const auto track = [&](int t) {
        const auto at = std::find(told.begin(), told.end(), t);
        return at == told.end() ? std::string() : tracks[static_cast<std::size_t>(at - told.begin())];
    };
    const auto rs = [](const std::string& e) {
        std::string r;
        for (std::size_t at = e.find("\"r\":"); at != std::string::npos; at = e.find("\"r\":", at + 1)) {
            r += e.substr(at + 4, e.find(',', at) - at - 4) + " ";
        }
        return r;
    };
    EXPECT_EQ(rs(track(9)), "1 2 4 5 6 ");
    EXPECT_EQ(rs(track(10)), "1 2 3 4 5 6 1 ");
    EXPECT_NE(
        track(10).find("\"r\":1,\"n\":3,\"dataSize\":1024,\"status\":\"normal\",\"statusByte\":0,\"deleted\":false,"
                       "\"copies\":2,\"copiesDiffer\":false"),
        std::string::npos)
        << track(10);
    EXPECT_TRUE(track(0).empty()) << "no file came from the boot track";
    // Told after the image's files, before the names are put in place.
    const auto first_track = std::find(run.events.begin(), run.events.end(), tracks.front());
    EXPECT_EQ(std::count_if(first_track, run.events.end(), [](const std::string& e) { return OfType(e, "cutting"); }),
              0);

    const Sandbox box;
    const std::string path = Utf8(box.WriteImage(image.Build()));
    const fs::path was = fs::current_path();
    fs::current_path(box.Work());
    const auto workspace = std::make_unique<Workspace>();
    QuietLog quiet;
    const char* argv[] = {"d88cut", path.c_str(), nullptr};
    RunD88Cut(2, argv, *workspace, quiet);
    fs::current_path(was);
    EXPECT_TRUE(Only(quiet.types, {"trackRead", "piece"}).empty());
    EXPECT_EQ(Story(quiet.types), Story(run.events));
}

// An Original disk's 8,192-byte records carry a data CRC error on every
// whole disk: told as normal on its tracks too, the stored byte beside.
TEST(Events, TrackReadOfAnOriginalDiskToldAsNormal) {
    Image image = MakeKnownDisk(KnownDisk::OriginalA);
    image.tracks.at(9)[0].status = 0xB0;
    const Recorded run = RunInProcess(image.Build());
    const std::vector<std::string> tracks = Only(run.events, {"trackRead"});
    ASSERT_FALSE(tracks.empty());
    const auto nine = std::find_if(tracks.begin(), tracks.end(),
                                   [](const std::string& e) { return e.find("\"track\":9,") != std::string::npos; });
    ASSERT_NE(nine, tracks.end());
    EXPECT_NE(nine->find("\"n\":6,\"dataSize\":8192,\"status\":\"normal\",\"statusByte\":176"), std::string::npos)
        << *nine;
}

}  // namespace
}  // namespace d88test
