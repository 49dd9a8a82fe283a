/*
 * Turns an in-memory description of a disk into the bytes of an image file, and hands out the same
 * sector contents for comparison. Counts, sizes and offsets are derived from the sectors held
 * unless an override replaces them, which is how a header can be made to disagree with its data.
 * Asking for the contents of an absent sector throws, so a mistaken track or sector number cannot
 * pass as empty data.
 */
#include "support/d88_builder.h"

#include <algorithm>
#include <fstream>
#include <stdexcept>

namespace d88test {

namespace {

constexpr std::size_t kHeaderSize = 688;
constexpr std::size_t kNameField = 17;
constexpr std::size_t kMediaTypeOffset = 27;
constexpr std::size_t kDiskSizeOffset = 28;
// 164 entries of four bytes end at 32 + 656 = 688, exactly where the first track begins.
constexpr std::size_t kTrackTableOffset = 32;
constexpr int kTrackCount = 164;
constexpr std::size_t kSectorHeaderSize = 16;

void PutLe16(Bytes& out, std::size_t at, std::uint16_t value) {
    out[at] = static_cast<std::uint8_t>(value);
    out[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

void PutLe32(Bytes& out, std::size_t at, std::uint32_t value) {
    for (std::size_t i = 0; i < 4; ++i) {
        out[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

const Sector& Find(const Image& image, int t, int r) {
    const auto track = image.tracks.find(t);
    if (track != image.tracks.end()) {
        for (const Sector& sector : track->second) {
            if (sector.r == r) {
                return sector;
            }
        }
    }
    throw std::out_of_range("fixture has no such sector");
}

}  // namespace

// The same seed gives the same bytes, and a shorter pattern is a prefix of a longer one. Seed 0
// starts at state 1, which one round turns into 0x42021, so its first byte is 0.
Bytes Pattern(std::uint32_t seed, std::size_t size) {
    Bytes out(size);
    std::uint32_t state = (seed * 0x9E3779B1U) | 1U;  // odd, since xorshift never leaves 0
    for (std::size_t i = 0; i < size; ++i) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        out[i] = static_cast<std::uint8_t>(state >> 24);
    }
    return out;
}

Bytes Concat(std::initializer_list<Bytes> pieces) {
    Bytes out;
    for (const Bytes& piece : pieces) {
        out.insert(out.end(), piece.begin(), piece.end());
    }
    return out;
}

Bytes Image::Build() const {
    Bytes out(kHeaderSize, 0);
    for (std::size_t i = 0; i < name.size() && i < kNameField; ++i) {
        out[i] = static_cast<std::uint8_t>(name[i]);
    }
    out[kMediaTypeOffset] = media_type;
    for (const auto& [t, sectors] : tracks) {
        // Taken before the sectors are appended, so the offset points at the track's first sector
        // header.
        PutLe32(out, kTrackTableOffset + 4 * static_cast<std::size_t>(t), static_cast<std::uint32_t>(out.size()));
        for (const Sector& sector : sectors) {
            Bytes header(kSectorHeaderSize, 0);
            header[0] = sector.c;
            header[1] = sector.h;
            header[2] = sector.r;
            header[3] = sector.n;
            PutLe16(header, 4, sector.count.value_or(static_cast<std::uint16_t>(sectors.size())));
            PutLe16(header, 14, sector.data_size.value_or(static_cast<std::uint16_t>(sector.data.size())));
            out.insert(out.end(), header.begin(), header.end());
            out.insert(out.end(), sector.data.begin(), sector.data.end());
        }
    }
    // These go in after the computed offsets so that they win; an entry of 0 hides a track whose
    // sectors stay in the file.
    for (const auto& [t, entry] : entries) {
        if (t >= 0 && t < kTrackCount) {
            PutLe32(out, kTrackTableOffset + 4 * static_cast<std::size_t>(t), entry);
        }
    }
    PutLe32(out, kDiskSizeOffset, disk_size.value_or(static_cast<std::uint32_t>(out.size())));
    return out;
}

Bytes Image::Slice(int t, int r, std::size_t from, std::size_t to) const {
    const Bytes& data = Data(t, r);
    if (from > to || to > data.size()) {
        throw std::out_of_range("slice beyond the sector");
    }
    return Bytes(data.begin() + static_cast<std::ptrdiff_t>(from), data.begin() + static_cast<std::ptrdiff_t>(to));
}

const Bytes& Image::Data(int t, int r) const {
    return Find(*this, t, r).data;
}

// An absent track throws, an absent sector number does not. The default sector count shrinks too,
// as Build takes it from the vector.
void Image::Remove(int t, int r) {
    auto& sectors = tracks.at(t);
    std::erase_if(sectors, [r](const Sector& sector) { return sector.r == r; });
}

void WriteFile(const std::filesystem::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        throw std::runtime_error("cannot write " + path.string());
    }
}

}  // namespace d88test
