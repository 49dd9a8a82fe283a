#include "tool/entry.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <variant>

#include "tool/events.h"
#include "tool/output/outputs.h"
#include "tool/recipes.h"

namespace {

// An image's format is told by the sectors listed on this track.
constexpr int kFormatTrack = 2;
constexpr std::size_t kIdSize = D88Reader::kIdSize;
constexpr std::size_t kSizeCodeInId = 3;

struct FormatRule {
    Format format;
    std::uint8_t first_size_code;  // N of the first listed sector
    std::size_t listed;            // how many sectors the listing holds
    int first_sector;              // the sector range its runs step through
    int last_sector;
    // The status every whole disk of the format gives the sectors the
    // recipes read: the controller cannot check an 8,192-byte sector, so
    // dumps of the Original format mark each with a data CRC error.
    std::uint8_t usual_status;
};

// clang-format off
constexpr FormatRule kFormats[] = {
    {.format = Format::Original, .first_size_code = 6, .listed = 1, .first_sector = 1, .last_sector = 1,
     .usual_status = d88layout::kStatusDataCrcError},
    {.format = Format::Backup,   .first_size_code = 3, .listed = 6, .first_sector = 1, .last_sector = 5,
     .usual_status = d88layout::kStatusNormal},
};
// clang-format on

// The boot sector, where the disk tells which of the set it is.
constexpr int kBootTrack = 0;
constexpr SectorAddress kBootSector = {.t = kBootTrack, .c = 0, .h = 0, .r = 1, .n = 1};

struct Signature {
    Disk disk;
    std::size_t offset;
    std::string_view bytes;  // compared without a terminator
};

// Disk A is tested first.
constexpr Signature kSignatures[] = {
    {.disk = Disk::A, .offset = 34, .bytes = "V2-MODE"},
    {.disk = Disk::B, .offset = 35, .bytes = "B-DISK"},
};

constexpr bool InBootSector(const Signature& signature) {
    return signature.offset + signature.bytes.size() <= kBootSize;
}
static_assert(InBootSector(kSignatures[0]) && InBootSector(kSignatures[1]), "signatures lie in the boot sector");

struct KnownDisk {
    Format format;
    Disk disk;
    Recipe recipe;
};

// clang-format off
constexpr KnownDisk kKnownDisks[] = {
    {.format = Format::Original, .disk = Disk::A, .recipe = kOriginalA},
    {.format = Format::Original, .disk = Disk::B, .recipe = kOriginalB},
    {.format = Format::Backup,   .disk = Disk::A, .recipe = kBackupA},
    {.format = Format::Backup,   .disk = Disk::B, .recipe = kBackupB},
};
// clang-format on

enum class Outcome {
    NoFormatTrack,  // the image lists no sector on its format track
    PassedOver,     // not one of the known disks
    Cut,            // a known disk, every step done
    CutWithFailures,
};

const FormatRule* FindFormat(std::uint8_t first_size_code, std::size_t listed) {
    for (const FormatRule& rule : kFormats) {
        if (rule.first_size_code == first_size_code && rule.listed == listed) {
            return &rule;
        }
    }
    return nullptr;
}

struct Identified {
    std::optional<Disk> disk;
    PassOver why;  // when none
};

// Reads the boot sector and tells the disk by its signature. The buffer is
// cleared first, so that an image without a boot sector is never
// recognised by an earlier image's.
Identified IdentifyDisk(Workspace& workspace) {
    std::fill_n(workspace.boot, kBootSize, std::uint8_t{0});
    const SectorAddress& at = kBootSector;
    if (workspace.reader.ReadSector(at.t, at.c, at.h, at.r, at.n, workspace.boot, kBootSize) == 0) {
        return {.disk = std::nullopt, .why = PassOver::NoBootSector};
    }
    for (const Signature& signature : kSignatures) {
        const std::string_view found(reinterpret_cast<const char*>(workspace.boot) + signature.offset,
                                     signature.bytes.size());
        if (found == signature.bytes) {
            return {.disk = signature.disk, .why = PassOver::NoSignature};
        }
    }
    return {.disk = std::nullopt, .why = PassOver::NoSignature};
}

// Why the format track lists nothing.
TrackFault WhyUnusable(const D88Reader& reader) {
    switch (reader.StateOf(kFormatTrack)) {
    case D88Reader::TrackState::EntryZero:
        return TrackFault::EntryZero;
    case D88Reader::TrackState::BeyondDiskSize:
        return TrackFault::BeyondDiskSize;
    case D88Reader::TrackState::Usable:
        break;
    }
    return TrackFault::BeyondFileEnd;  // its first record lies past the end of the file
}

void TellListed(RunEvents& events, int index, const std::uint8_t* ids, std::size_t listed) {
    ev::TrackListed told = {.image = index, .count = listed, .ids = {}};
    for (std::size_t i = 0; i < listed; ++i) {
        std::copy_n(ids + i * kIdSize, kIdSize, told.ids[i]);
    }
    events.On(told);
}

const KnownDisk& FindKnownDisk(Format format, Disk disk) {
    const auto* known = std::find_if(std::begin(kKnownDisks), std::end(kKnownDisks),
                                     [&](const KnownDisk& k) { return k.format == format && k.disk == disk; });
    return *known;  // the table holds every pair
}

// Notes the tracks the pieces of files came from, passing every event on.
class TracksOfPieces final : public RunEvents {
public:
    explicit TracksOfPieces(RunEvents& events) : events_(events) {}
    void On(const Event& event) override {
        if (const auto* piece = std::get_if<ev::PieceRead>(&event);
            piece != nullptr && piece->at.t >= 0 && piece->at.t < D88Reader::kTrackCount) {
            read_[piece->at.t] = true;
        }
        events_.On(event);
    }
    bool WantsEvidence() const override { return events_.WantsEvidence(); }
    bool Read(int t) const { return read_[t]; }

private:
    RunEvents& events_;
    bool read_[D88Reader::kTrackCount] = {};
};

// Each record of track t with its marks, found by its own ID: a record
// whose ID is stored twice is told with the first one's marks and the count.
ev::TrackRead ListTrack(D88Reader& reader, int index, int t, std::uint8_t usual_status) {
    ev::TrackRead told = {.image = index, .track = t, .count = 0, .sectors = {}};
    std::uint8_t ids[kMaxTrackSectors * kIdSize] = {};
    told.count = reader.ListSectorIds(t, ids, sizeof ids) / kIdSize;
    for (std::size_t i = 0; i < told.count; ++i) {
        ev::TrackSector& sector = told.sectors[i];
        std::copy_n(ids + i * kIdSize, kIdSize, sector.id);
        // One byte asked and none placed: only the record's marks are wanted.
        std::uint8_t none = 0;
        const D88Reader::RunRead found =
            reader.ReadSectors(t, sector.id[0], sector.id[1], sector.id[2], sector.id[3], &none, 1, 1);
        sector.marks = found.chunks[0].marks;
        sector.marks.status_usual = found.chunks[0].end != ChunkEnd::Absent && sector.marks.status == usual_status;
    }
    return told;
}

// The steps, and then, for an edge that wants the evidence, each track
// their pieces came from.
bool RunAndTellTracks(Workspace& workspace, RunEvents& events, const RecipeRun& run) {
    if (!events.WantsEvidence()) {
        return RunRecipe(workspace, events, run);
    }
    TracksOfPieces noted(events);
    const bool done = RunRecipe(workspace, noted, run);
    for (int t = 0; t < D88Reader::kTrackCount && !workspace.reader.Failed(); ++t) {
        if (noted.Read(t)) {
            events.On(ListTrack(workspace.reader, run.image, t, run.usual_status));
        }
    }
    return done;
}

Outcome ExamineImage(Workspace& workspace, RunEvents& events, int index) {
    D88Reader& reader = workspace.reader;
    reader.SelectImage(index);
    if (reader.ImageCutShort(index)) {
        events.On(ev::ImageCutShort{.image = index});
    }
    // Listed apart from the assembly area, whose zeroed ranges it would blur.
    std::uint8_t ids[kMaxListedIds * kIdSize] = {};
    const std::size_t listed = reader.ListSectorIds(kFormatTrack, ids, sizeof ids) / kIdSize;
    if (listed == 0) {
        return Outcome::NoFormatTrack;
    }
    TellListed(events, index, ids, listed);
    const FormatRule* rule = FindFormat(ids[kSizeCodeInId], listed);
    if (rule == nullptr) {
        events.On(ev::PassedOver{.image = index, .why = PassOver::UnknownListing, .format = std::nullopt});
        events.On(ev::Examined{.image = index, .disk = std::nullopt});
        return Outcome::PassedOver;
    }
    reader.SetSectorRange(rule->first_sector, rule->last_sector);
    const Identified identified = IdentifyDisk(workspace);
    if (!identified.disk) {
        events.On(ev::PassedOver{.image = index, .why = identified.why, .format = rule->format});
        events.On(ev::Examined{.image = index, .disk = std::nullopt});
        return Outcome::PassedOver;
    }
    const KnownDisk& known = FindKnownDisk(rule->format, *identified.disk);
    events.On(ev::Examined{.image = index, .disk = DiskKind{.format = known.format, .disk = known.disk}});
    const RecipeRun run = {.recipe = known.recipe, .image = index, .usual_status = rule->usual_status};
    return RunAndTellTracks(workspace, events, run) ? Outcome::Cut : Outcome::CutWithFailures;
}

// The walk over every image of the open file, each examined and cut in
// turn, until one stops the run.
int WalkImages(Workspace& workspace, RunEvents& events) {
    int status = kExitDone;
    for (int i = 0; i < workspace.reader.ImageCount(); ++i) {
        const Outcome outcome = ExamineImage(workspace, events, i);
        if (workspace.reader.Failed()) {
            // A read error is the file's, not the image's: stop, rather than cut files from bytes that never came.
            events.On(ev::InputFailed{});  // the files cut so far are put in place all the same
            return kExitStopped;
        }
        if (outcome == Outcome::NoFormatTrack) {
            const int left = workspace.reader.ImageCount() - i - 1;
            events.On(ev::UnsupportedFormat{.image = i, .why = WhyUnusable(workspace.reader), .not_examined = left});
            return kExitStopped;  // later images are not examined; the files cut so far are put in place
        }
        // Not 0 after a shortfall or a file not written: a script must tell a damaged run from a whole one.
        status = WorseStatus(status, outcome == Outcome::CutWithFailures ? kExitStepFailed : kExitDone);
    }
    if (workspace.reader.MoreThanIndexed()) {
        events.On(ev::ImagesNotExamined{});
    }
    return status;
}

int CutFile(const char* path, Workspace& workspace, RunEvents& events) {
    if (!workspace.reader.Open(path)) {
        events.On(ev::CannotOpen{});
        return kExitStopped;
    }
    NoteInput(workspace.reader.Handle(), path);
    return WalkImages(workspace, events);
}

// The only options, each only as the one argument; every other argument,
// "-h" and "-" among them, is a file name.
constexpr std::string_view kHelpOption = "--help";
constexpr std::string_view kVersionOption = "--version";

enum class Asked { Nothing, Help, Version, Cut };

struct CommandLine {
    Asked asked;
    const char* program;  // null when the system gave no argument 0
    const char* path;     // for Cut
};

CommandLine ReadCommandLine(int argc, const char* const* argv) {
    const char* program = argc > 0 ? argv[0] : nullptr;
    if (argc != 2) {
        return {.asked = Asked::Nothing, .program = program, .path = nullptr};
    }
    const Asked asked = argv[1] == kHelpOption ? Asked::Help : argv[1] == kVersionOption ? Asked::Version : Asked::Cut;
    return {.asked = asked, .program = program, .path = argv[1]};
}

int Answer(const CommandLine& line, Workspace& workspace, RunEvents& events) {
    switch (line.asked) {
    case Asked::Nothing:
        events.On(ev::BadCommandLine{.program = line.program});
        return kExitStopped;
    case Asked::Help:
        events.On(ev::Help{.program = line.program});
        return kExitDone;
    case Asked::Version:
        events.On(ev::Version{});
        return kExitDone;
    case Asked::Cut:
        break;
    }
    return CutFile(line.path, workspace, events);
}

}  // namespace

int RunD88Cut(int argc, const char* const* argv, Workspace& workspace, RunEvents& events) {
    int status = Answer(ReadCommandLine(argc, argv), workspace, events);
    // However the run ended, the files cut stay: all are put in place now.
    status = WorseStatus(status, CommitOutputs(workspace.kept, events) ? kExitDone : kExitStepFailed);
    events.On(ev::Finished{.status = status});
    return status;
}
