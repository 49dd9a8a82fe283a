// Reads disk images out of a D88 file: indexes the images stored back to
// back, loads the header of one, and finds and reads its sectors by their
// identification. Knows the container format and nothing of what is on
// the disks.
#pragma once

#include <cstddef>
#include <cstdint>

#include "d88/input_file.h"

class D88Reader {
public:
    static constexpr int kMaxImages = 64;
    static constexpr int kTrackCount = 164;
    static constexpr std::size_t kNameLength = 16;
    static constexpr std::size_t kIdSize = 4;  // one listed record: C, H, R, N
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

    // The sector numbers a run read restarts at, and moves on after, when it
    // steps from one track to the next.
    void SetSectorRange(int first, int last);

    // Places at most `limit` bytes of sector (c, h, r, n) of track index t in
    // `dest`; returns how many, 0 when the sector cannot be found.
    std::size_t ReadSector(int t, int c, int h, int r, int n, std::uint8_t* dest, std::size_t limit);
    // Reads a run of `total` bytes in chunks of 128 << n from consecutive
    // sectors, starting at (c, h, r) on track index t; returns the bytes of
    // the whole chunks read before the first sector that is absent or short.
    // The first `skip` bytes of the run are found but not placed: `dest`
    // receives the run from byte `skip` on.
    std::size_t ReadSectors(int t, int c, int h, int r, int n, std::uint8_t* dest, std::size_t total,
                            std::size_t skip = 0);
    // Writes the C, H, R, N of the track's sectors, in stored order, as 4-byte
    // records; returns the bytes written, at most `capacity`.
    std::size_t ListSectorIds(int t, std::uint8_t* dest, std::size_t capacity);

private:
    // Bytes of the file that arrived in the window, from some offset on.
    struct Bytes {
        const std::uint8_t* data;
        std::size_t size;
    };

    void Close();
    void ClearSelection();
    void EmptyWindow();
    void IndexImages();
    bool IsUsable(int t) const;
    std::uint32_t TrackOffset(int t) const;
    Bytes FindSector(int t, int c, int h, int r, int n, std::size_t limit);
    Bytes Fetch(std::uint64_t offset, std::size_t count);
    Bytes Refill(std::uint64_t offset, std::size_t count);

    os::FileHandle file = os::kNoFile;
    int image_count = 0;
    int first_sector = 1;
    int last_sector = 16;
    std::uint64_t image_offsets[kMaxImages] = {};
    std::uint32_t disk_size = 0;
    std::int64_t image_offset = -1;  // -1: no image selected
    // As stored: offsets from the image start, little-endian, decoded on use.
    static constexpr std::size_t kTrackEntrySize = 4;
    std::uint8_t track_table[kTrackCount * kTrackEntrySize] = {};
    int media_type = -1;
    char name[kNameLength + 1] = {};

    // The file as it was at Open: nothing at or past its end is ever read.
    std::uint64_t file_size = 0;
    bool read_failed = false;
    // What the last read brought in, keyed by file offset alone: the same
    // bytes serve every image they belong to. A new file empties it.
    std::uint64_t window_offset = 0;
    std::size_t window_size = 0;       // bytes that arrived
    bool window_ends_file = false;     // the window reaches the end of the file
    std::uint8_t window[kWindowSize];  // only the first window_size bytes are ever read
};
