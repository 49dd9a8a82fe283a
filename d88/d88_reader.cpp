#include "d88/d88_reader.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <iterator>

namespace {

// The image header.
constexpr std::size_t kHeaderSize = 688;
constexpr std::size_t kMediaTypeOffset = 27;
constexpr std::size_t kDiskSizeOffset = 28;
constexpr std::size_t kTrackTableOffset = 32;
constexpr std::size_t kTrackEntrySize = 4;

// A sector record: this header, then its data.
constexpr std::size_t kSectorHeaderSize = 16;
constexpr std::size_t kSectorCountOffset = 4;
constexpr std::size_t kDataSizeOffset = 14;

// Size code N stands for 128 << N bytes.
constexpr std::uint64_t kBaseSectorSize = 128;
// No sector holds more than 64 KiB, so larger codes only ever serve a run
// shorter than their chunk; capping the shift keeps it defined for any code.
constexpr int kMaxSizeShift = 32;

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
    std::fill(std::begin(track_table), std::end(track_table), 0U);
    file = std::fopen(path, "rb");
    if (file == nullptr) {
        return false;
    }
    IndexImages();
    if (std::ferror(file) != 0) {
        // It opened but cannot be read, as a directory does.
        Close();
        return false;
    }
    return true;
}

void D88Reader::Close() {
    if (file != nullptr) {
        std::fclose(file);
        file = nullptr;
    }
    image_count = 0;
    media_type = -1;
}

void D88Reader::IndexImages() {
    std::uint64_t offset = 0;
    image_count = 0;
    while (image_count < kMaxImages) {
        std::uint8_t header[kHeaderSize];
        if (!SeekTo(offset) || ReadBytes(header, sizeof header) != sizeof header) {
            return;
        }
        image_offsets[image_count] = offset;
        ++image_count;
        offset += Le32(header + kDiskSizeOffset);
    }
}

void D88Reader::ClearSelection() {
    image_offset = -1;
    disk_size = 0;
    media_type = -1;
    std::fill(std::begin(name), std::end(name), '\0');
}

bool D88Reader::SelectImage(int index) {
    if (file == nullptr) {
        return false;
    }
    ClearSelection();
    if (index < 0 || index >= image_count) {
        return false;
    }
    std::uint8_t header[kHeaderSize];
    if (!SeekTo(image_offsets[index]) || ReadBytes(header, sizeof header) != sizeof header) {
        return false;  // the file has shrunk since it was indexed
    }
    image_offset = static_cast<std::int64_t>(image_offsets[index]);
    for (int t = 0; t < kTrackCount; ++t) {
        track_table[t] = Le32(header + kTrackTableOffset + kTrackEntrySize * static_cast<std::size_t>(t));
    }
    media_type = header[kMediaTypeOffset];
    disk_size = Le32(header + kDiskSizeOffset);
    for (std::size_t i = 0; i < kNameLength && header[i] != 0; ++i) {
        name[i] = static_cast<char>(header[i]);
    }
    return true;
}

void D88Reader::SetSectorRange(int first, int last) {
    first_sector = first;
    last_sector = last;
}

bool D88Reader::IsUsable(int t) const {
    return file != nullptr && t >= 0 && t < kTrackCount && track_table[t] != 0 && track_table[t] <= disk_size;
}

bool D88Reader::SeekToTrack(int t) {
    return SeekTo(static_cast<std::uint64_t>(image_offset) + track_table[t]);
}

bool D88Reader::SeekTo(std::uint64_t offset) {
    if (offset > static_cast<std::uint64_t>(LONG_MAX)) {
        return false;
    }
    return std::fseek(file, static_cast<long>(offset), SEEK_SET) == 0;
}

bool D88Reader::SkipForward(std::uint32_t count) {
    return std::fseek(file, static_cast<long>(count), SEEK_CUR) == 0;
}

std::size_t D88Reader::ReadBytes(std::uint8_t* dest, std::size_t count) {
    return std::fread(dest, 1, count, file);
}

std::size_t D88Reader::ReadSector(int t, int c, int h, int r, int n, std::uint8_t* dest, std::size_t limit) {
    if (!IsUsable(t) || !SeekToTrack(t)) {
        return 0;
    }
    for (std::uint64_t k = 0;; ++k) {
        std::uint8_t header[kSectorHeaderSize];
        if (ReadBytes(header, sizeof header) != sizeof header) {
            return 0;  // the track runs past the end of the file
        }
        const std::uint16_t count = Le16(header + kSectorCountOffset);
        const std::uint16_t size = Le16(header + kDataSizeOffset);
        if (count == 0) {
            return 0;
        }
        if (HasId(header, c, h, r, n)) {
            // Data cut short by the end of the file counts only what arrived.
            return ReadBytes(dest, std::min<std::size_t>(size, limit));
        }
        if (!SkipForward(size) || k + 1 == count) {
            return 0;
        }
    }
}

std::size_t D88Reader::ReadSectors(int t, int c, int h, int r, int n, std::uint8_t* dest, std::size_t total) {
    const std::uint64_t full_chunk = ChunkSize(n);
    std::size_t done = 0;
    while (done < total) {
        const auto chunk = static_cast<std::size_t>(std::min<std::uint64_t>(full_chunk, total - done));
        if (ReadSector(t, c, h, r, n, dest + done, chunk) < chunk) {
            return done;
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
    if (!IsUsable(t) || !SeekToTrack(t)) {
        return 0;
    }
    std::size_t written = 0;
    // A count of 0 never ends the listing; only the capacity or the file does.
    for (std::uint64_t k = 0; written + kIdSize <= capacity; ++k) {
        std::uint8_t header[kSectorHeaderSize];
        if (ReadBytes(header, sizeof header) != sizeof header) {
            break;  // the track runs past the end of the file
        }
        std::memcpy(dest + written, header, kIdSize);  // C, H, R, N open the header
        written += kIdSize;
        if (!SkipForward(Le16(header + kDataSizeOffset)) || k + 1 == Le16(header + kSectorCountOffset)) {
            break;
        }
    }
    return written;
}
