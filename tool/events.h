// What happens in a run, as data. The walk over the images and the steps
// say it here and format no text; each edge (the console, the page, an
// Explorer window) makes its own words from it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <variant>

#include "d88/sector.h"

enum class Format { Original, Backup };
enum class Disk { A, B };

struct DiskKind {
    Format format;
    Disk disk;
};

// Why part of a run of sectors did not arrive.
enum class Shortfall {
    SectorMissing,  // no sector of that identification on its track
    SectorShort,    // the sector holds less data than its size code stands for
};

// Why an output name could not be written.
enum class WriteError {
    DiskFull,
    NotPermitted,        // permission denied, or a read-only file
    NotAFile,            // a folder or something else that is not a file stands at the name
    InUse,               // another program holds the file open
    ReadOnlyFileSystem,  // the whole file system takes no writes
    NameTooLong,
    SameAsInput,   // the name is the D88 file being read
    InputOutput,   // the device failed to read or write
    NoFolder,      // the folder is gone
    TooLarge,      // larger than the file system or a limit allows
    Unavailable,   // a resource is not there for the moment
    NoDevice,      // the device is not there
    Disconnected,  // the connection to a network drive was lost
    Other,         // see `code`
};

struct WriteFailure {
    WriteError why = WriteError::Other;
    int code = 0;  // the platform's own error number
};

// Why an image's format track cannot be used.
enum class TrackFault {
    EntryZero,       // its track-table entry is 0
    BeyondDiskSize,  // its entry lies beyond the image's disk size
    BeyondFileEnd,   // its first record lies beyond the end of the file
};

// Why a recognised-format image was not one of the known disks, or a
// listing that matches no format.
enum class PassOver {
    UnknownListing,  // the format track's IDs match neither format
    NoBootSector,    // the format is known, but the boot sector is absent
    NoSignature,     // the boot sector carries neither disk's signature
};

// Which image's copy of a name stands, as each copy is cut.
enum class Standing {
    First,           // the first copy of the name in this run
    Later,           // the latest copy replaces the one before
    WholeOverZeros,  // this copy has zeros, an earlier one of this run is whole: the whole one stands
};

inline constexpr std::size_t kMaxListedIds = 6;      // the format track's listing takes at most this many
inline constexpr std::size_t kMaxTrackSectors = 32;  // a track read is told with at most this many records

// The events, in the order they come. For each image examined:
// ImageCutShort (if so); TrackListed (when its format track could be
// listed); PassedOver then Examined, or Examined, or UnsupportedFormat; for
// a known disk its steps' events follow. A step that reads says
// RunFellShort when its run did not arrive whole, before anything else it
// says. A file cut says Cutting, then one PieceRead per piece of it, one
// LeftAsZeros per zeroed range, CopyChosen, then CannotWrite if so; a file
// none of whose bytes arrived says NotWritten and its PieceReads. After a
// known disk's steps, one TrackRead per track its pieces came from. At the
// end, per name put in place, Kept (or CannotWrite). A walk that got
// through every image it could index ends with ImagesNotExamined, if so;
// every run ends with Finished.
namespace ev {

// The command line did not give exactly one path; `program` is the name
// the program was run by.
struct BadCommandLine {
    const char* program;
};
struct CannotOpen {};
// The one argument asked for the usage and a summary (--help), or for the
// version (--version); nothing else happens in such a run.
struct Help {
    const char* program;
};
struct Version {};
// Image `image` (0-based) was looked at: one of the known disks, or none.
struct Examined {
    int image;
    std::optional<DiskKind> disk;
};
// Image `image` has no usable format track; the run stops there, and
// `not_examined` indexed images after it are not looked at.
struct UnsupportedFormat {
    int image;
    TrackFault why;
    int not_examined;
};
// The file ends before image `image`'s header says the image does, as a
// download cut short does: what lies past the end reads as absent.
struct ImageCutShort {
    int image;
};
// The file holds at least one more whole image header after the last image
// that could be indexed (the 64th): those images were passed over.
struct ImagesNotExamined {};
// The IDs (C, H, R, N) listed on image `image`'s format track, in stored order.
struct TrackListed {
    int image;
    std::size_t count;
    std::uint8_t ids[kMaxListedIds][4];
};
// Image `image` is none of the known disks, for `why`; `format` when its
// listing matched one.
struct PassedOver {
    int image;
    PassOver why;
    std::optional<Format> format;
};
// A step's run of sectors did not arrive whole, for this reason; the
// console's one line for every such run.
struct RunFellShort {
    Shortfall why;
};
// Where a piece of the file `name` came from: bytes [from, to) of the file,
// of which the first `held` came from sector `at`, starting at byte
// `sector_from` of its data; the rest are zeros. `end` is how that chunk of
// its run ended.
struct PieceRead {
    const char* name;
    std::size_t from;
    std::size_t to;
    std::size_t held;
    SectorAddress at;
    std::size_t sector_from;
    ChunkEnd end;
    SectorMarks marks;
};
// One record of a track, as stored: its ID and what its record says.
struct TrackSector {
    std::uint8_t id[4];  // C, H, R, N
    SectorMarks marks;   // status_usual set as for a piece
};
// Every record of a track the steps read, in stored order (the first
// kMaxTrackSectors of them): evidence, so that an edge can draw the sectors
// no file used beside those that fed one.
struct TrackRead {
    int image;
    int track;
    std::size_t count;
    TrackSector sectors[kMaxTrackSectors];
};
// A file is being cut, with these bytes.
struct Cutting {
    const char* name;
    std::span<const std::uint8_t> bytes;
};
// Bytes [from, to) of the file just cut are zeros: they could not be read,
// for this reason. Adjacent zeros of one reason are one range.
struct LeftAsZeros {
    const char* name;
    std::size_t from;
    std::size_t to;
    Shortfall why;
};
// None of the file's own bytes arrived, so it was not cut; a file of that
// name stays as it was.
struct NotWritten {
    const char* name;
};
// The copy of `name` cut from image `image` was kept or not: the copy from
// `standing` now stands, for `why`.
struct CopyChosen {
    const char* name;
    int image;
    int standing;
    Standing why;
};
struct CannotWrite {
    const char* name;
    WriteFailure failure;
};
// The copy of `name` cut from image `image` now stands at that name;
// `zeros` when it holds zeros where nothing arrived.
struct Kept {
    const char* name;
    int image;
    bool zeros;
};
// The folder the files were renamed into could not be flushed: the renames
// may not survive a power cut.
struct FolderNotFlushed {
    const char* folder;
    WriteFailure failure;
};
// The input failed while it was read; the run stops.
struct InputFailed {};
// The run ends with this exit status.
struct Finished {
    int status;
};

}  // namespace ev

using Event =
    std::variant<ev::BadCommandLine, ev::CannotOpen, ev::Help, ev::Version, ev::Examined, ev::UnsupportedFormat,
                 ev::ImageCutShort, ev::ImagesNotExamined, ev::TrackListed, ev::PassedOver, ev::RunFellShort,
                 ev::PieceRead, ev::TrackRead, ev::Cutting, ev::LeftAsZeros, ev::NotWritten, ev::CopyChosen,
                 ev::CannotWrite, ev::Kept, ev::FolderNotFlushed, ev::InputFailed, ev::Finished>;

// Where a run's events go. Each edge takes the ones it has words for and
// passes over the rest.
struct RunEvents {
    virtual void On(const Event& event) = 0;
    // Whether it wants the evidence (the pieces of each file): an edge that
    // says nothing of it spares the run the making of those events.
    virtual bool WantsEvidence() const { return true; }

protected:
    ~RunEvents() = default;
};

// Hands each event to two others, the first first.
class TeeEvents final : public RunEvents {
public:
    TeeEvents(RunEvents& first, RunEvents& second) : first_(first), second_(second) {}
    void On(const Event& event) override {
        first_.On(event);
        second_.On(event);
    }
    bool WantsEvidence() const override { return first_.WantsEvidence() || second_.WantsEvidence(); }

private:
    RunEvents& first_;
    RunEvents& second_;
};

// For an edge's visitor: one overload set from several lambdas.
template <typename... Handlers>
struct Overloaded : Handlers... {
    using Handlers::operator()...;
};
// Spelled out for compilers that do not yet deduce an aggregate's arguments.
template <typename... Handlers>
Overloaded(Handlers...) -> Overloaded<Handlers...>;

// Hands the event, as the kind it is, to `handler`, and returns what that
// returns. Its index is halved down to one kind, a test at each step: where
// std::visit would build a table of function pointers that the loader
// relocates at every start.
template <std::size_t kFrom = 0, std::size_t kTo = std::variant_size_v<Event>, typename Handler>
decltype(auto) Dispatch(const Event& event, Handler&& handler) {
    if constexpr (kTo - kFrom == 1) {
        return handler(*std::get_if<kFrom>(&event));
    } else {
        constexpr std::size_t kMiddle = kFrom + (kTo - kFrom) / 2;
        if (event.index() < kMiddle) {
            return Dispatch<kFrom, kMiddle>(event, handler);
        }
        return Dispatch<kMiddle, kTo>(event, handler);
    }
}
