#include "d88/d88_reader.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {

// The image header.
constexpr std::size_t kHeaderSize = 688;
constexpr std::size_t kMediaTypeOffset = 27;
constexpr std::size_t kDiskSizeOffset = 28;
constexpr std::size_t kTrackTableOffset = 32;

// A sector record: this header, then its data.
constexpr std::size_t kSectorHeaderSize = 16;
constexpr std::size_t kSectorCountOffset = 4;
constexpr std::size_t kDataSizeOffset = 14;

// Size code N stands for 128 << N bytes.
constexpr std::uint64_t kBaseSectorSize = 128;
// No sector holds more than 64 KiB, so larger codes only ever serve a run
// shorter than their chunk; capping the shift keeps it defined for any code.
constexpr int kMaxSizeShift = 32;

constexpr std::int64_t kNoImage = -1;

std::uint16_t Le16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

std::uint32_t Le32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

std::uint64_t ChunkSize(int n) {
    return kBaseSectorSize << std::clamp(n, 0, kMaxSizeShift);
}

bool HasId(const std::uint8_t* header, int c, int h, int r, int n) {
    return header[0] == c && header[1] == h && header[2] == r && header[3] == n;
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
        if (header.size < kHeaderSize) {
            return;
        }
        image_offsets[image_count] = offset;
        ++image_count;
        offset += Le32(header.data + kDiskSizeOffset);
    }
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
    if (header.size < kHeaderSize) {
        return false;  // the file has failed since it was indexed
    }
    image_offset = static_cast<std::int64_t>(image_offsets[index]);
    std::copy_n(header.data + kTrackTableOffset, sizeof track_table, track_table);
    media_type = header.data[kMediaTypeOffset];
    disk_size = Le32(header.data + kDiskSizeOffset);
    for (std::size_t i = 0; i < kNameLength && header.data[i] != 0; ++i) {
        name[i] = static_cast<char>(header.data[i]);
    }
    return true;
}

void D88Reader::SetSectorRange(int first, int last) {
    first_sector = first;
    last_sector = last;
}

std::uint32_t D88Reader::TrackOffset(int t) const {
    return Le32(track_table + kTrackEntrySize * static_cast<std::size_t>(t));
}

bool D88Reader::IsUsable(int t) const {
    if (file == os::kNoFile || image_offset == kNoImage || t < 0 || t >= kTrackCount) {
        return false;
    }
    const std::uint32_t offset = TrackOffset(t);
    return offset != 0 && offset <= disk_size;
}

// The data of sector (c, h, r, n) as it stands in the window, at most
// `limit` bytes; nothing when the sector cannot be found.
D88Reader::Bytes D88Reader::FindSector(int t, int c, int h, int r, int n, std::size_t limit) {
    constexpr Bytes kNotFound = {nullptr, 0};
    if (!IsUsable(t)) {
        return kNotFound;
    }
    std::uint64_t at = static_cast<std::uint64_t>(image_offset) + TrackOffset(t);
    for (std::uint64_t k = 0;; ++k) {
        const Bytes header = Fetch(at, kSectorHeaderSize);
        if (header.size < kSectorHeaderSize) {
            return kNotFound;  // the track runs past the end of the file
        }
        const std::uint16_t count = Le16(header.data + kSectorCountOffset);
        const std::uint16_t size = Le16(header.data + kDataSizeOffset);
        if (count == 0) {
            return kNotFound;
        }
        if (HasId(header.data, c, h, r, n)) {
            // Data cut short by the end of the file counts only what arrived.
            return Fetch(at + kSectorHeaderSize, std::min<std::size_t>(size, limit));
        }
        if (k + 1 == count) {
            return kNotFound;
        }
        at += kSectorHeaderSize + size;
    }
}

std::size_t D88Reader::ReadSector(int t, int c, int h, int r, int n, std::uint8_t* dest, std::size_t limit) {
    const Bytes data = FindSector(t, c, h, r, n, limit);
    std::copy_n(data.data, data.size, dest);
    return data.size;
}

std::size_t D88Reader::ReadSectors(int t, int c, int h, int r, int n, std::uint8_t* dest, std::size_t total,
                                   std::size_t skip) {
    const std::uint64_t full_chunk = ChunkSize(n);
    std::size_t done = 0;
    while (done < total) {
        const auto chunk = static_cast<std::size_t>(std::min<std::uint64_t>(full_chunk, total - done));
        const Bytes data = FindSector(t, c, h, r, n, chunk);
        if (data.size < chunk) {
            return done;
        }
        if (done + chunk > skip) {
            const std::size_t from = skip > done ? skip - done : 0;
            std::copy_n(data.data + from, chunk - from, dest + (done + from - skip));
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
    return done;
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
        if (header.size < kSectorHeaderSize) {
            break;  // the track runs past the end of the file
        }
        std::memcpy(dest + written, header.data, kIdSize);  // C, H, R, N open the header
        written += kIdSize;
        if (k + 1 == Le16(header.data + kSectorCountOffset)) {
            break;
        }
        at += kSectorHeaderSize + Le16(header.data + kDataSizeOffset);
    }
    return written;
}
