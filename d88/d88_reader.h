// Reads disk images out of a D88 file: indexes the images stored back to
// back, loads the header of one, and finds and reads its sectors by their
// identification. Knows the container format and nothing of what is on
// the disks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

class D88Reader {
public:
    static constexpr int kMaxImages = 64;
    static constexpr int kTrackCount = 164;
    static constexpr std::size_t kNameLength = 16;
    static constexpr std::size_t kIdSize = 4;  // one listed record: C, H, R, N

    D88Reader() = default;
    D88Reader(const D88Reader&) = delete;
    D88Reader& operator=(const D88Reader&) = delete;
    ~D88Reader();

    // With a path: opens the file and indexes its images; false only when it
    // cannot be opened or read at all. With nullptr: closes it, returns true.
    bool Open(const char* path);
    int ImageCount() const { return image_count; }
    // Loads the header of image `index` (0-based) as the selected image.
    bool SelectImage(int index);
    const char* ImageName() const { return name; }
    int MediaType() const { return media_type; }

    // The sector numbers a run read restarts at, and moves on after, when it
    // steps from one track to the next.
    void SetSectorRange(int first, int last);

    // Places at most `limit` bytes of sector (c, h, r, n) of track index t in
    // `dest`; returns how many, 0 when the sector cannot be found.
    std::size_t ReadSector(int t, int c, int h, int r, int n, std::uint8_t* dest, std::size_t limit);
    // Reads `total` bytes in chunks of 128 << n from consecutive sectors,
    // starting at (c, h, r) on track index t; returns the bytes of the whole
    // chunks read before the first sector that is absent or short.
    std::size_t ReadSectors(int t, int c, int h, int r, int n, std::uint8_t* dest, std::size_t total);
    // Writes the C, H, R, N of the track's sectors, in stored order, as 4-byte
    // records; returns the bytes written, at most `capacity`.
    std::size_t ListSectorIds(int t, std::uint8_t* dest, std::size_t capacity);

private:
    void Close();
    void ClearSelection();
    void IndexImages();
    bool IsUsable(int t) const;
    bool SeekToTrack(int t);
    bool SeekTo(std::uint64_t offset);
    bool SkipForward(std::uint32_t count);
    std::size_t ReadBytes(std::uint8_t* dest, std::size_t count);

    std::FILE* file = nullptr;
    int image_count = 0;
    int first_sector = 1;
    int last_sector = 16;
    std::uint64_t image_offsets[kMaxImages] = {};
    std::uint32_t disk_size = 0;
    std::int64_t image_offset = -1;  // -1: no image selected
    std::uint32_t track_table[kTrackCount] = {};
    int media_type = -1;
    char name[kNameLength + 1] = {};
};
