#include "d88/d88_reader.h"

#include <algorithm>
#include <iterator>
#include <memory>

namespace {

using d88layout::kHeaderSize;
using d88layout::kSectorHeaderSize;

// No sector holds more than 64 KiB, so larger codes only ever serve a run
// shorter than their chunk; capping the shift keeps it defined for any code.
constexpr int kMaxSizeShift = 32;

constexpr std::int64_t kNoImage = -1;

std::uint64_t ChunkSize(int n) {
    return d88layout::kBaseSectorSize << std::clamp(n, 0, kMaxSizeShift);
}

}  // namespace

D88Reader::D88Reader() = default;

D88Reader::~D88Reader() {
    Close();
}

bool D88Reader::Open(const char* path) {
    Close();
    if (path == nullptr) {
        return true;
    }
    // A new file starts with nothing selected, whatever the last one had.
    ClearSelection();
    std::fill(std::begin(track_table), std::end(track_table), std::uint8_t{0});
    read_failed = false;
    file = d88io::OpenForReading(path);
    if (file == os::kNoFile) {
        return false;
    }
    const std::int64_t size = d88io::FileSize(file);
    if (size < 0) {
        Close();
        return false;
    }
    file_size = static_cast<std::uint64_t>(size);
    IndexImages();
    if (read_failed) {
        Close();
        return false;
    }
    return true;
}

void D88Reader::Close() {
    if (file != os::kNoFile) {
        d88io::CloseFile(file);
        file = os::kNoFile;
    }
    image_count = 0;
    image_offset = kNoImage;  // nothing of a closed file is read
    media_type = -1;
    EmptyWindow();
}

// What a search learned of the bytes goes with them.
void D88Reader::EmptyWindow() {
    window_size = 0;
    window_ends_file = false;
    scan = {};
}

// Makes the window hold `count` bytes from `offset` on, reading from there
// unless it holds them already; fewer arrive only where the file ends or
// has failed.
inline D88Reader::Bytes D88Reader::Fetch(std::uint64_t offset, std::size_t count) {
    if (offset >= window_offset && offset - window_offset <= window_size) {
        const auto at = static_cast<std::size_t>(offset - window_offset);
        const std::size_t held = window_size - at;
        if (held >= count || window_ends_file) {
            return {window + at, std::min(count, held)};
        }
    }
    return Refill(offset, count);
}

D88Reader::Bytes D88Reader::Refill(std::uint64_t offset, std::size_t count) {
    constexpr Bytes kNothing = {nullptr, 0};
    if (read_failed || offset >= file_size) {
        return kNothing;  // past the end it had at Open: no read, whatever the platform makes of such an offset
    }
    const auto wanted = static_cast<std::size_t>(std::min<std::uint64_t>(kWindowSize, file_size - offset));
    const std::int64_t got = d88io::ReadAt(file, offset, window, wanted);
    if (got != static_cast<std::int64_t>(wanted)) {
        // A read error, or the file has shrunk: what is there now can no
        // longer be told from what is not.
        read_failed = true;
        EmptyWindow();
        return kNothing;
    }
    window_offset = offset;
    window_size = wanted;
    window_ends_file = offset + wanted == file_size;
    return {window, std::min(count, window_size)};
}

void D88Reader::IndexImages() {
    std::uint64_t offset = 0;
    image_count = 0;
    while (image_count < kMaxImages) {
        const Bytes header = Fetch(offset, kHeaderSize);
        if (!header.Has(0, kHeaderSize)) {
            break;
        }
        image_offsets[image_count] = offset;
        ++image_count;
        offset += header.Le32(d88layout::kDiskSize.offset);
    }
    indexed_end = offset;
}

bool D88Reader::ImageCutShort(int index) const {
    if (index < 0 || index >= image_count) {
        return false;
    }
    const std::uint64_t end = index + 1 < image_count ? image_offsets[index + 1] : indexed_end;
    return end > file_size;
}

bool D88Reader::MoreThanIndexed() const {
    return image_count == kMaxImages && indexed_end < file_size && file_size - indexed_end >= kHeaderSize;
}

void D88Reader::ClearSelection() {
    scan = {};  // its track index was the old selection's
    image_offset = kNoImage;
    disk_size = 0;
    media_type = -1;
    std::fill(std::begin(name), std::end(name), '\0');
}

bool D88Reader::SelectImage(int index) {
    if (file == os::kNoFile) {
        return false;
    }
    ClearSelection();
    if (index < 0 || index >= image_count) {
        return false;
    }
    const Bytes header = Fetch(image_offsets[index], kHeaderSize);
    if (!header.Has(0, kHeaderSize)) {
        return false;  // the file has failed since it was indexed
    }
    image_offset = static_cast<std::int64_t>(image_offsets[index]);
    std::copy_n(header.data + d88layout::kTrackTable.offset, sizeof track_table, track_table);
    media_type = header.Byte(d88layout::kMediaType.offset);
    disk_size = header.Le32(d88layout::kDiskSize.offset);
    for (std::size_t i = 0; i < kNameLength && header.Byte(d88layout::kName.offset + i) != 0; ++i) {
        name[i] = static_cast<char>(header.Byte(d88layout::kName.offset + i));
    }
    return true;
}

void D88Reader::SetSectorRange(int first, int last) {
    first_sector = first;
    last_sector = last;
}

// Track t's entry in the selected image's table; 0, as for an absent
// track, when no image is selected or t is out of range.
inline std::uint32_t D88Reader::EntryOf(int t) const {
    if (image_offset == kNoImage || t < 0 || t >= kTrackCount) {
        return 0;
    }
    const std::uint8_t* entry = track_table + d88layout::kTrackEntrySize * static_cast<std::size_t>(t);
    return static_cast<std::uint32_t>(entry[0] | entry[1] << 8 | entry[2] << 16) | std::uint32_t{entry[3]} << 24;
}

D88Reader::TrackState D88Reader::StateOf(int t) const {
    const std::uint32_t entry = EntryOf(t);
    if (entry == 0) {
        return TrackState::EntryZero;
    }
    return entry <= disk_size ? TrackState::Usable : TrackState::BeyondDiskSize;
}

// Where a usable track's first record lies in the file; 0 for any other.
inline std::uint64_t D88Reader::TrackStart(int t) const {
    const std::uint32_t entry = EntryOf(t);
    return entry != 0 && entry <= disk_size ? static_cast<std::uint64_t>(image_offset) + entry : 0;
}

namespace {

bool HasId(const std::uint8_t* id, int c, int h, int r, int n) {
    return id[0] == c && id[1] == h && id[2] == r && id[3] == n;
}

// Fields of a sector record's header, all of which has arrived.
std::uint16_t Le16At(const std::uint8_t* bytes, std::size_t at) {
    return static_cast<std::uint16_t>(bytes[at] | (bytes[at + 1] << 8));
}

std::uint16_t CountOf(const std::uint8_t* header) {
    return Le16At(header, d88layout::kSectorCount.offset);
}

std::uint16_t DataSizeOf(const std::uint8_t* header) {
    return Le16At(header, d88layout::kDataSize.offset);
}

// Copies' data are compared this many bytes at a time, through a buffer of
// this size: one of them may have to be read again after the other.
constexpr std::size_t kCompareStep = 256;

}  // namespace

// Whether the data of two records are the same bytes.
bool D88Reader::SameData(std::uint64_t a, std::uint16_t a_size, std::uint64_t b, std::uint16_t b_size) {
    if (a_size != b_size) {
        return false;
    }
    std::uint8_t held[kCompareStep];
    for (std::size_t done = 0; done < a_size; done += kCompareStep) {
        const std::size_t step = std::min<std::size_t>(kCompareStep, a_size - done);
        const Bytes first = Fetch(a + done, step);
        const std::size_t first_size = first.size;
        std::copy_n(first.data, first_size, held);
        const Bytes second = Fetch(b + done, step);
        if (second.size != first_size || !std::equal(held, held + first_size, second.data)) {
            return false;
        }
        if (first_size < step) {
            return true;  // both end with the file
        }
    }
    return true;
}

// Counts the records after the one at `first` that carry the same ID, and
// whether their data differ from its; `next` is the record after it, the
// `left` records from there are the rest of the track.
void D88Reader::CountCopies(std::uint64_t first, std::uint64_t next, std::uint64_t left, int c, int h, int r, int n,
                            SectorMarks& marks) {
    std::uint64_t at = next;
    for (std::uint64_t k = 0; k < left; ++k) {
        const Bytes header = Fetch(at, kSectorHeaderSize);
        if (!header.Has(0, kSectorHeaderSize)) {
            return;
        }
        const std::uint16_t size = DataSizeOf(header.data);
        if (HasId(header.data + d88layout::kId.offset, c, h, r, n)) {
            ++marks.copies;
            marks.copies_differ = marks.copies_differ ||
                                  !SameData(first + kSectorHeaderSize, marks.data_size, at + kSectorHeaderSize, size);
        }
        at += kSectorHeaderSize + size;
    }
}

// Whether the search for a sector of R `r` on track t can go on from where
// the last one stopped.
inline bool D88Reader::Resumes(int t, int r) const {
    return t == scan.t && r > scan.highest_r && scan.start >= window_offset && scan.at - window_offset <= window_size;
}

// Sector `at`: its data as it stands in the window, at most `limit` bytes,
// and what its record says in `marks`, which are left as they are when no
// record carries that ID. Where an ID is stored more than once, the first
// record is the sector.
D88Reader::Bytes D88Reader::FindSector(const SectorAddress& at, std::size_t limit, SectorMarks& marks) {
    constexpr Bytes kNotFound = {};
    if (!Resumes(at.t, at.r)) {
        const std::uint64_t start = TrackStart(at.t);
        if (start == 0) {
            return kNotFound;
        }
        scan = {.t = at.t, .start = start, .at = start};
    }
    while (!scan.ended) {
        const std::uint64_t record = scan.at;
        const Bytes header = Fetch(record, kSectorHeaderSize);
        if (!header.Has(0, kSectorHeaderSize)) {
            return kNotFound;  // the track runs past the end of the file
        }
        const std::uint16_t count = CountOf(header.data);
        if (count == 0) {
            return kNotFound;
        }
        const std::uint8_t* id = header.data + d88layout::kId.offset;
        const std::uint16_t size = DataSizeOf(header.data);
        scan.highest_r = std::max<int>(scan.highest_r, id[2]);
        scan.ended = ++scan.k == count;
        scan.at = record + kSectorHeaderSize + size;
        if (HasId(id, at.c, at.h, at.r, at.n)) {
            marks = {.status = header.data[d88layout::kStatus.offset],
                     .deleted = header.data[d88layout::kDeletedMark.offset] != 0,
                     .data_size = size,
                     .size_differs = size != ChunkSize(at.n),
                     .copies = 1};
            if (count_copies && scan.k < count) {
                CountCopies(record, scan.at, count - scan.k, at.c, at.h, at.r, at.n, marks);
            }
            // Last, as the counting may have moved the window. Data cut short
            // by the end of the file counts only what arrived.
            return Fetch(record + kSectorHeaderSize, std::min<std::size_t>(size, limit));
        }
    }
    return kNotFound;
}

std::size_t D88Reader::ReadSector(int t, int c, int h, int r, int n, std::uint8_t* dest, std::size_t limit) {
    SectorMarks marks;
    const Bytes data = FindSector({.t = t, .c = c, .h = h, .r = r, .n = n}, limit, marks);
    std::copy_n(data.data, data.size, dest);
    return data.size;
}

D88Reader::RunRead D88Reader::ReadSectors(int t, int c, int h, int r, int n, std::uint8_t* dest, std::size_t total,
                                          std::size_t skip, std::size_t keep) {
    const std::size_t placed_end = std::min(total, keep);
    const std::uint64_t full_chunk = ChunkSize(n);
    SectorAddress at = {.t = t, .c = c, .h = h, .r = r, .n = n};
    RunRead run;
    std::size_t done = 0;
    while (done < total && run.count < kMaxRunChunks) {
        const auto chunk = static_cast<std::size_t>(std::min<std::uint64_t>(full_chunk, total - done));
        ChunkRead& read = *std::construct_at(run.chunks + run.count++);
        read.at = at;
        read.size = chunk;
        const Bytes data = FindSector(at, chunk, read.marks);
        if (read_failed) {
            read.end = ChunkEnd::FileFailed;
            run.whole = false;
            run.file_failed = true;
            break;
        }
        // (departure) A bad sector costs its own bytes and no more: the run goes on.
        read.held = data.size;
        read.end = read.marks.copies == 0 ? ChunkEnd::Absent : data.size < chunk ? ChunkEnd::Short : ChunkEnd::Whole;
        run.whole = run.whole && read.end == ChunkEnd::Whole;
        // The chunk's bytes in [skip, placed_end): its own, then zeros.
        const std::size_t from = std::max(done, skip);
        const std::size_t to = std::min(done + chunk, placed_end);
        const std::size_t held_end = std::clamp(done + data.size, from, std::max(from, to));
        if (held_end > from) {
            std::copy_n(data.data + (from - done), held_end - from, dest + (from - skip));
        }
        if (to > held_end) {
            std::fill(dest + (held_end - skip), dest + (to - skip), std::uint8_t{0});
        }
        done += chunk;
        if (at.r == last_sector) {
            // On to the other side, or to the next cylinder after side 1.
            ++at.t;
            if (at.h == 0) {
                at.h = 1;
            } else {
                at.h = 0;
                ++at.c;
            }
            at.r = first_sector;
        } else {
            ++at.r;
        }
    }
    if (placed_end > std::max(done, skip)) {
        std::fill(dest + (std::max(done, skip) - skip), dest + (placed_end - skip), std::uint8_t{0});
    }
    return run;
}

std::size_t D88Reader::ListSectorIds(int t, std::uint8_t* dest, std::size_t capacity) {
    std::uint64_t at = TrackStart(t);
    if (at == 0) {
        return 0;
    }
    std::size_t written = 0;
    // A count of 0 never ends the listing; only the capacity or the file does.
    for (std::uint64_t k = 0; written + kIdSize <= capacity; ++k) {
        const Bytes header = Fetch(at, kSectorHeaderSize);
        if (!header.Has(0, kSectorHeaderSize)) {
            break;  // the track runs past the end of the file
        }
        std::copy_n(header.data + d88layout::kId.offset, kIdSize, dest + written);
        written += kIdSize;
        if (k + 1 == CountOf(header.data)) {
            break;
        }
        at += kSectorHeaderSize + DataSizeOf(header.data);
    }
    return written;
}
