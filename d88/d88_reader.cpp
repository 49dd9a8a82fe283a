#include "d88/d88_reader.h"

#include <algorithm>
#include <iterator>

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
    media_type = -1;
    EmptyWindow();
}

void D88Reader::EmptyWindow() {
    window_size = 0;
    window_ends_file = false;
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

// Of a track index in range (0 to kTrackCount - 1): the table is all there.
std::uint32_t D88Reader::TrackOffset(int t) const {
    const std::uint8_t* entry = track_table + d88layout::kTrackEntrySize * static_cast<std::size_t>(t);
    return static_cast<std::uint32_t>(entry[0] | entry[1] << 8 | entry[2] << 16) | std::uint32_t{entry[3]} << 24;
}

D88Reader::TrackState D88Reader::StateOf(int t) const {
    if (file == os::kNoFile || image_offset == kNoImage || t < 0 || t >= kTrackCount || TrackOffset(t) == 0) {
        return TrackState::EntryZero;
    }
    return TrackOffset(t) <= disk_size ? TrackState::Usable : TrackState::BeyondDiskSize;
}

bool D88Reader::IsUsable(int t) const {
    return StateOf(t) == TrackState::Usable;
}

namespace {

bool HasId(const std::uint8_t* id, int c, int h, int r, int n) {
    return id[0] == c && id[1] == h && id[2] == r && id[3] == n;
}

std::uint16_t Le16At(const std::uint8_t* bytes, std::size_t at) {
    return static_cast<std::uint16_t>(bytes[at] | (bytes[at + 1] << 8));
}

// A sector record's header, decoded at once from its bytes, which have all
// arrived: the walks over a track read every field of every record.
struct RecordHeader {
    const std::uint8_t* id;
    std::uint16_t count;
    std::uint16_t size;
    std::uint8_t status;
    bool deleted;
};

RecordHeader DecodeRecord(const std::uint8_t* header) {
    return {.id = header + d88layout::kId.offset,
            .count = Le16At(header, d88layout::kSectorCount.offset),
            .size = Le16At(header, d88layout::kDataSize.offset),
            .status = header[d88layout::kStatus.offset],
            .deleted = header[d88layout::kDeletedMark.offset] != 0};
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
        const std::uint16_t size = DecodeRecord(header.data).size;
        if (HasId(header.data + d88layout::kId.offset, c, h, r, n)) {
            ++marks.copies;
            marks.copies_differ = marks.copies_differ ||
                                  !SameData(first + kSectorHeaderSize, marks.data_size, at + kSectorHeaderSize, size);
        }
        at += kSectorHeaderSize + size;
    }
}

// Whether sector (c, h, r, n) is on track t, what its record says, and its
// data as it stands in the window, at most `limit` bytes. Where an ID is
// stored more than once, the first record is the sector.
D88Reader::Found D88Reader::FindSector(int t, int c, int h, int r, int n, std::size_t limit) {
    constexpr Found kNotFound = {};
    if (!IsUsable(t)) {
        return kNotFound;
    }
    std::uint64_t at = static_cast<std::uint64_t>(image_offset) + TrackOffset(t);
    for (std::uint64_t k = 0;; ++k) {
        const Bytes header = Fetch(at, kSectorHeaderSize);
        if (!header.Has(0, kSectorHeaderSize)) {
            return kNotFound;  // the track runs past the end of the file
        }
        const RecordHeader record = DecodeRecord(header.data);
        const std::uint16_t count = record.count;
        const std::uint16_t size = record.size;
        if (count == 0) {
            return kNotFound;
        }
        if (HasId(record.id, c, h, r, n)) {
            Found found = {.found = true};
            found.marks = {.status = record.status,
                           .deleted = record.deleted,
                           .data_size = size,
                           .size_differs = size != ChunkSize(n),
                           .copies = 1};
            if (count_copies && k + 1 < count) {
                CountCopies(at, at + kSectorHeaderSize + size, count - k - 1, c, h, r, n, found.marks);
            }
            // Last, as the counting may have moved the window. Data cut short
            // by the end of the file counts only what arrived.
            found.data = Fetch(at + kSectorHeaderSize, std::min<std::size_t>(size, limit));
            return found;
        }
        if (k + 1 == count) {
            return kNotFound;
        }
        at += kSectorHeaderSize + size;
    }
}

std::size_t D88Reader::ReadSector(int t, int c, int h, int r, int n, std::uint8_t* dest, std::size_t limit) {
    const Bytes data = FindSector(t, c, h, r, n, limit).data;
    std::copy_n(data.data, data.size, dest);
    return data.size;
}

bool D88Reader::RunRead::Whole() const {
    return std::all_of(chunks, chunks + count, [](const ChunkRead& chunk) { return chunk.end == ChunkEnd::Whole; });
}

D88Reader::RunRead D88Reader::ReadSectors(int t, int c, int h, int r, int n, std::uint8_t* dest, std::size_t total,
                                          std::size_t skip) {
    const std::uint64_t full_chunk = ChunkSize(n);
    RunRead run;
    std::size_t done = 0;
    while (done < total && run.count < kMaxRunChunks) {
        const auto chunk = static_cast<std::size_t>(std::min<std::uint64_t>(full_chunk, total - done));
        const Found sector = FindSector(t, c, h, r, n, chunk);
        ChunkRead& read = run.chunks[run.count++];
        read.at = {.t = t, .c = c, .h = h, .r = r, .n = n};
        read.size = chunk;
        read.marks = sector.marks;
        if (read_failed) {
            read.end = ChunkEnd::FileFailed;
            break;
        }
        // (departure) A bad sector costs its own bytes and no more: the run goes on.
        read.held = sector.data.size;
        read.end = !sector.found ? ChunkEnd::Absent : read.held < chunk ? ChunkEnd::Short : ChunkEnd::Whole;
        const std::size_t from = std::max(done, skip);
        const std::size_t held_end = std::max(done + read.held, from);
        if (held_end > from) {
            std::copy_n(sector.data.data + (from - done), held_end - from, dest + (from - skip));
        }
        if (done + chunk > held_end) {
            std::fill(dest + (held_end - skip), dest + (done + chunk - skip), std::uint8_t{0});
        }
        done += chunk;
        if (r == last_sector) {
            // On to the other side, or to the next cylinder after side 1.
            ++t;
            if (h == 0) {
                h = 1;
            } else {
                h = 0;
                ++c;
            }
            r = first_sector;
        } else {
            ++r;
        }
    }
    if (total > std::max(done, skip)) {
        std::fill(dest + (std::max(done, skip) - skip), dest + (total - skip), std::uint8_t{0});
    }
    return run;
}

std::size_t D88Reader::ListSectorIds(int t, std::uint8_t* dest, std::size_t capacity) {
    if (!IsUsable(t)) {
        return 0;
    }
    std::uint64_t at = static_cast<std::uint64_t>(image_offset) + TrackOffset(t);
    std::size_t written = 0;
    // A count of 0 never ends the listing; only the capacity or the file does.
    for (std::uint64_t k = 0; written + kIdSize <= capacity; ++k) {
        const Bytes header = Fetch(at, kSectorHeaderSize);
        if (!header.Has(0, kSectorHeaderSize)) {
            break;  // the track runs past the end of the file
        }
        const RecordHeader record = DecodeRecord(header.data);
        std::copy_n(record.id, kIdSize, dest + written);
        written += kIdSize;
        if (k + 1 == record.count) {
            break;
        }
        at += kSectorHeaderSize + record.size;
    }
    return written;
}
