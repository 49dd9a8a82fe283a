// Reads disk images out of a D88 file: indexes the images stored back to
// back, loads the header of one, and finds and reads its sectors by their
// identification. Knows the container format and nothing of what is on
// the disks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "d88/input_file.h"
#include "d88/sector.h"

// The D88 layout, field by field in file order. Every number is unsigned
// little-endian; each field begins where the one before it ends.
namespace d88layout {

struct Field {
    std::size_t offset;
    std::size_t size;
    constexpr std::size_t End() const { return offset + size; }
};

inline constexpr int kMaxImages = 64;  // images indexed in one file, at most
inline constexpr int kTrackCount = 164;
inline constexpr std::size_t kTrackEntrySize = 4;

// The image header.
inline constexpr Field kName = {.offset = 0, .size = 16};              // text padded with NUL bytes
inline constexpr Field kUnread = {.offset = kName.End(), .size = 11};  // name terminator, reserved, write protect
inline constexpr Field kMediaType = {.offset = kUnread.End(), .size = 1};
inline constexpr Field kDiskSize = {.offset = kMediaType.End(), .size = 4};  // the whole image, header included
// For each track index, where its first sector record lies from the start
// of the image; 0 marks a track that is absent.
inline constexpr Field kTrackTable = {.offset = kDiskSize.End(), .size = kTrackCount * kTrackEntrySize};
inline constexpr std::size_t kHeaderSize = kTrackTable.End();
static_assert(kHeaderSize == 688, "the track table ends the header");

// A sector record: this header, then its data.
inline constexpr Field kId = {.offset = 0, .size = 4};                   // C, H, R, N
inline constexpr Field kSectorCount = {.offset = kId.End(), .size = 2};  // sectors on this track
inline constexpr Field kDensity = {.offset = kSectorCount.End(), .size = 1};
inline constexpr Field kDeletedMark = {.offset = kDensity.End(), .size = 1};  // 0 normal, else deleted data
inline constexpr Field kStatus = {.offset = kDeletedMark.End(), .size = 1};   // as the controller returned it
inline constexpr Field kReserved = {.offset = kStatus.End(), .size = 5};
inline constexpr Field kDataSize = {.offset = kReserved.End(), .size = 2};  // bytes of data that follow
inline constexpr std::size_t kSectorHeaderSize = kDataSize.End();
static_assert(kSectorHeaderSize == 16, "the data size ends the sector header");

// The status codes a dump stores, as the controller returned them.
inline constexpr std::uint8_t kStatusNormal = 0x00;
inline constexpr std::uint8_t kStatusDeletedData = 0x10;
inline constexpr std::uint8_t kStatusIdCrcError = 0xA0;
inline constexpr std::uint8_t kStatusDataCrcError = 0xB0;
inline constexpr std::uint8_t kStatusNoData = 0xC0;
inline constexpr std::uint8_t kStatusNoAddressMark = 0xE0;
inline constexpr std::uint8_t kStatusNoDataMark = 0xF0;

// Size code N stands for 128 << N bytes.
inline constexpr std::uint64_t kBaseSectorSize = 128;

}  // namespace d88layout

class D88Reader {
public:
    static constexpr int kMaxImages = d88layout::kMaxImages;
    static constexpr int kTrackCount = d88layout::kTrackCount;
    static constexpr std::size_t kNameLength = d88layout::kName.size;
    static constexpr std::size_t kIdSize = d88layout::kId.size;  // one listed record: C, H, R, N
    // The bytes one positional read brings in: more than any sector holds,
    // and a whole track of every common format.
    static constexpr std::size_t kWindowSize = std::size_t{64} * 1024;

    // Out of line, so that a reader in static storage is set up at start-up
    // and its window stays in zero-initialised memory, not in the program file.
    // cppcheck-suppress uninitMemberVar ; the window is read only as far as a read filled it
    D88Reader();
    D88Reader(const D88Reader&) = delete;
    D88Reader& operator=(const D88Reader&) = delete;
    ~D88Reader();

    // With a path: opens the file, notes its size and indexes its images;
    // false when it cannot be opened, cannot be read at any position, or a
    // read fails. With nullptr: closes it, returns true.
    bool Open(const char* path);
    // Chunks one run read can tell of; a run of more reads no further.
    static constexpr std::size_t kMaxRunChunks = 8;

    // One chunk of a run: the sector it was sought at, how it ended, and how
    // many of its bytes arrived (the rest are zeros).
    struct ChunkRead {
        SectorAddress at;
        ChunkEnd end = ChunkEnd::Absent;
        std::size_t size = 0;  // the chunk's bytes of the run
        std::size_t held = 0;
        SectorMarks marks;
    };
    // What a run read placed: per chunk, in order, how it ended.
    struct RunRead {
        std::size_t count = 0;
        bool whole = true;         // every chunk ended Whole; noted as they are read
        bool file_failed = false;  // the last chunk ended FileFailed
        // Only the first `count` are made, each as its chunk is read, and
        // the first always, Absent for a run of no bytes: most runs are of
        // one or two, and clearing the room for all cost more than reading.
        union {
            ChunkRead chunks[kMaxRunChunks];
        };

        // cppcheck-suppress uninitMemberVar ; see `chunks`
        RunRead() { std::construct_at(chunks); }

        bool Whole() const { return whole; }
        bool FileFailed() const { return file_failed; }
    };

    // Why a track cannot be used, if it cannot.
    enum class TrackState { Usable, EntryZero, BeyondDiskSize };

    // Whether the open file has failed: the platform reported a read error,
    // or the file ended before the size it had at Open. A sector that is not
    // there is no failure. Once failed, nothing more is read and every read
    // below returns 0.
    bool Failed() const { return read_failed; }
    int ImageCount() const { return image_count; }
    // The open file, so that the tool can tell it from the files it writes.
    os::FileHandle Handle() const { return file; }
    // Loads the header of image `index` (0-based) as the selected image.
    bool SelectImage(int index);
    const char* ImageName() const { return name; }
    int MediaType() const { return media_type; }

    // Whether the file ends before image `index`'s header says the image
    // does: some of its tracks cannot be there.
    bool ImageCutShort(int index) const;
    // Whether the file goes on, past the last image that could be indexed,
    // with another whole header that the limit of images kept from being
    // indexed.
    bool MoreThanIndexed() const;

    // The sector numbers a run read restarts at, and moves on after, when it
    // steps from one track to the next.
    void SetSectorRange(int first, int last);

    // Whether a sector found is also compared with the later records of its
    // ID on its track (its marks' copies); on at start. Only evidence reads
    // them, and the scan walks the rest of the track for every chunk.
    void CountCopiesToo(bool count) { count_copies = count; }

    // Places at most `limit` bytes of sector (c, h, r, n) of track index t in
    // `dest`; returns how many, 0 when the sector cannot be found.
    std::size_t ReadSector(int t, int c, int h, int r, int n, std::uint8_t* dest, std::size_t limit);
    // Reads a run of `total` bytes in chunks of 128 << n from consecutive
    // sectors, starting at (c, h, r) on track index t. Each chunk takes what
    // its own sector holds: all of it, its first bytes, or nothing; the rest
    // of that chunk is zeros, and the run goes on with the next sector. Only
    // a failed file stops it. The first `skip` bytes of the run are found
    // but not placed: `dest` receives the run from byte `skip` on, up to
    // byte `keep`; the bytes from there on are found, their chunks told, but
    // not placed either. At most kMaxRunChunks chunks are read.
    static constexpr std::size_t kWholeRun = SIZE_MAX;
    RunRead ReadSectors(int t, int c, int h, int r, int n, std::uint8_t* dest, std::size_t total, std::size_t skip = 0,
                        std::size_t keep = kWholeRun);
    TrackState StateOf(int t) const;
    // Writes the C, H, R, N of the track's sectors, in stored order, as 4-byte
    // records; returns the bytes written, at most `capacity`.
    std::size_t ListSectorIds(int t, std::uint8_t* dest, std::size_t capacity);

private:
    // Bytes of the file that arrived, from some offset on. Every field is
    // read through a check against what arrived; a field that did not
    // arrive reads as 0, so that no read ever goes past the bytes.
    struct Bytes {
        const std::uint8_t* data = nullptr;
        std::size_t size = 0;

        bool Has(std::size_t at, std::size_t count) const { return at <= size && count <= size - at; }
        std::uint8_t Byte(std::size_t at) const { return Has(at, 1) ? data[at] : std::uint8_t{0}; }
        // Byte 0 lowest, assembled byte by byte, on any host.
        std::uint16_t Le16(std::size_t at) const {
            return Has(at, 2) ? static_cast<std::uint16_t>(data[at] | (data[at + 1] << 8)) : std::uint16_t{0};
        }
        std::uint32_t Le32(std::size_t at) const {
            return Has(at, 4) ? static_cast<std::uint32_t>(Le16(at)) | (static_cast<std::uint32_t>(Le16(at + 2)) << 16)
                              : std::uint32_t{0};
        }
    };
    // Where the last search of a track stopped: past the record it found,
    // or where the track ended. The next search on that track, as for the
    // next sector of a run, goes on from there rather than from the first
    // record. Where an ID is stored more than once the first record is the
    // sector, so it goes on only for an R above every R passed, and only
    // while the window still holds every record passed: a search from the
    // first record would then find and read nothing else on its way.
    struct Scan {
        int t = -1;               // of the selected image; -1: none
        std::uint64_t start = 0;  // the track's first record
        std::uint64_t at = 0;     // the next record to look at
        std::uint64_t k = 0;      // its index on the track
        bool ended = false;       // the record before it was the track's last
        int highest_r = -1;       // of the records passed
    };

    void Close();
    void ClearSelection();
    void EmptyWindow();
    void IndexImages();
    std::uint32_t EntryOf(int t) const;
    std::uint64_t TrackStart(int t) const;
    bool Resumes(int t, int r) const;
    Bytes FindSector(const SectorAddress& at, std::size_t limit, SectorMarks& marks);
    void CountCopies(std::uint64_t first, std::uint64_t next, std::uint64_t left, int c, int h, int r, int n,
                     SectorMarks& marks);
    bool SameData(std::uint64_t a, std::uint16_t a_size, std::uint64_t b, std::uint16_t b_size);
    Bytes Fetch(std::uint64_t offset, std::size_t count);
    Bytes Refill(std::uint64_t offset, std::size_t count);

    os::FileHandle file = os::kNoFile;
    int image_count = 0;
    int first_sector = 1;
    int last_sector = 16;
    bool count_copies = true;
    std::uint64_t image_offsets[kMaxImages] = {};
    // Where the image after the last one indexed would begin.
    std::uint64_t indexed_end = 0;
    std::uint32_t disk_size = 0;
    std::int64_t image_offset = -1;  // -1: no image selected
    // As stored: offsets from the image start, little-endian, decoded on use.
    std::uint8_t track_table[d88layout::kTrackTable.size] = {};
    int media_type = -1;
    char name[kNameLength + 1] = {};

    // The file as it was at Open: nothing at or past its end is ever read.
    std::uint64_t file_size = 0;
    bool read_failed = false;
    // What the last read brought in, keyed by file offset alone: the same
    // bytes serve every image they belong to. A new file empties it.
    std::uint64_t window_offset = 0;
    std::size_t window_size = 0;    // bytes that arrived
    bool window_ends_file = false;  // the window reaches the end of the file
    Scan scan;
    std::uint8_t window[kWindowSize];  // only the first window_size bytes are ever read
};
