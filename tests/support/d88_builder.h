// Builds D88 files in memory: image headers, track tables and sector
// records with any IDs, counts, sizes and data.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace d88test {

using Bytes = std::vector<std::uint8_t>;

// Bytes that differ with the seed and with the position, so that a slice
// taken from the wrong sector or the wrong offset never matches by chance.
Bytes Pattern(std::uint32_t seed, std::size_t size);

// The pieces one after the other.
Bytes Concat(std::initializer_list<Bytes> pieces);

struct Sector {
    std::uint8_t c = 0;
    std::uint8_t h = 0;
    std::uint8_t r = 0;
    std::uint8_t n = 0;
    Bytes data;
    std::optional<std::uint16_t> count;      // header's sector count; else how many the track holds
    std::optional<std::uint16_t> data_size;  // header's data size; else data.size()
};

struct Image {
    std::string name;  // up to 17 bytes are stored, from header offset 0
    std::uint8_t media_type = 0;
    std::map<int, std::vector<Sector>> tracks;  // track index -> sectors in stored order
    std::map<int, std::uint32_t> entries;       // track-table entries set by hand
    std::optional<std::uint32_t> disk_size;     // else the built length

    // The header, then the tracks in increasing index order.
    Bytes Build() const;
    // Bytes [from, to) of the data of sector R `r` on track index `t`.
    Bytes Slice(int t, int r, std::size_t from, std::size_t to) const;
    // The whole data of that sector.
    const Bytes& Data(int t, int r) const;
    // Drops sector R `r` from track index `t`.
    void Remove(int t, int r);
};

void WriteFile(const std::filesystem::path& path, const Bytes& bytes);

}  // namespace d88test
