/* The least work that cuts the known disks' files out of a D88 file, the
 * benchmark's reference: one positional read per image header and per track
 * a file is cut from, then each file written from where its pieces were read,
 * by open, one writev and close. Built with DURABLE, each file goes to a
 * temporary name, is flushed and renamed over its own, and the folder is
 * flushed once at the end, as durable as the tool's commit.
 *
 * It knows healthy disks only: which of the four an image is, by its boot
 * sector and its track 2, and what each file is made of, as byte ranges of
 * sectors. The benchmark checks that it leaves the same files as d88cut. */
#include <fcntl.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>
#include <sys/uio.h>
#include <unistd.h>

enum {
    kHeaderSize = 688,
    kDiskSizeAt = 28,
    kTrackTableAt = 32,
    kTrackCount = 164,
    kMaxImages = 64,
    kRecordSize = 16,
    kRecordR = 2,
    kRecordN = 3,
    kRecordDataSize = 14,
    /* The longest track a recipe reads: one sector of 8,192 bytes. */
    kTrackRoom = kRecordSize + 8192,
    kBootTrack = 0,
    kFormatTrack = 2,
    kOriginalN = 6,
    kMaxPieces = 4,
    kMaxTracks = 4,
    kNewFileMode = 0666,
};

/* Bytes `from` to `to` of sector `r` of track `t`. */
struct Piece {
    int t, r, from, to;
};

struct File {
    const char* name;
    struct Piece pieces[kMaxPieces];
};

struct Disk {
    const struct File* files;
    int file_count;
    int tracks[kMaxTracks]; /* every track the files are cut from; -1 ends */
};

static const struct File kOriginalA[] = {
    {"DRIVER", {{2, 1, 0, 4096}}},
    {"MUS00", {{9, 1, 1024, 2816}}},
    {"MUS01", {{9, 1, 2816, 4608}}},
    {"MUS02", {{9, 1, 4608, 5888}, {10, 1, 0, 256}}},
    {"MUS03", {{10, 1, 256, 2304}}},
    {"MUS04", {{10, 1, 3584, 5632}}},
};
static const struct File kOriginalB[] = {
    {"MUS05", {{8, 1, 1280, 1536}}},
    {"MUS06", {{8, 1, 1536, 5120}}},
    {"MUS07", {{8, 1, 5120, 5888}, {9, 1, 0, 1280}}},
};
static const struct File kBackupA[] = {
    {"DRIVER", {{2, 1, 0, 1024}, {2, 2, 0, 1024}, {2, 3, 0, 1024}, {2, 4, 0, 1024}}},
    {"MUS00", {{9, 2, 0, 1024}, {9, 3, 0, 768}}},
    {"MUS01", {{9, 3, 768, 1024}, {9, 4, 0, 1024}, {9, 5, 0, 512}}},
    {"MUS02", {{9, 5, 512, 1024}, {9, 6, 0, 512}, {78, 3, 256, 512}, {10, 1, 0, 256}}},
    {"MUS03", {{10, 1, 256, 1024}, {10, 2, 0, 1024}, {10, 3, 0, 256}}},
    {"MUS04", {{10, 4, 512, 1024}, {10, 5, 0, 1024}, {10, 6, 0, 512}}},
};
static const struct File kBackupB[] = {
    {"MUS05", {{8, 2, 256, 512}}},
    {"MUS06", {{8, 2, 512, 1024}, {8, 3, 0, 1024}, {8, 4, 0, 1024}, {8, 5, 0, 1024}}},
    {"MUS07", {{8, 6, 0, 512}, {78, 3, 0, 256}, {9, 1, 0, 1024}, {9, 2, 0, 256}}},
};

#define COUNT(a) ((int)(sizeof(a) / sizeof((a)[0])))
static const struct Disk kOriginalDiskA = {kOriginalA, COUNT(kOriginalA), {2, 9, 10, -1}};
static const struct Disk kOriginalDiskB = {kOriginalB, COUNT(kOriginalB), {8, 9, -1}};
static const struct Disk kBackupDiskA = {kBackupA, COUNT(kBackupA), {2, 9, 10, 78}};
static const struct Disk kBackupDiskB = {kBackupB, COUNT(kBackupB), {8, 9, 78, -1}};

static uint8_t header[kHeaderSize];
static uint8_t boot[kTrackRoom];
static uint8_t tracks[kMaxTracks][kTrackRoom];
static ssize_t track_sizes[kMaxTracks];

static uint32_t Le32(const uint8_t* at) {
    return (uint32_t)at[0] | (uint32_t)at[1] << 8 | (uint32_t)at[2] << 16 | (uint32_t)at[3] << 24;
}

/* Track t of the image at `base`, read whole into `into`; its size read. */
static ssize_t ReadTrack(int in, int64_t base, int t, uint8_t* into) {
    const uint32_t at = Le32(header + kTrackTableAt + 4 * t);
    return at == 0 ? 0 : pread(in, into, kTrackRoom, base + at);
}

/* The data of sector r in a track read whole, or NULL. */
static const uint8_t* Sector(const uint8_t* track, ssize_t size, int r) {
    for (ssize_t at = 0; at + kRecordSize <= size;) {
        const uint8_t* record = track + at;
        if (record[kRecordR] == r) {
            return record + kRecordSize;
        }
        at += kRecordSize + (record[kRecordDataSize] | record[kRecordDataSize + 1] << 8);
    }
    return NULL;
}

static const struct Disk* Recognise(int in, int64_t base) {
    const ssize_t boot_size = ReadTrack(in, base, kBootTrack, boot);
    const uint8_t* sector = Sector(boot, boot_size, 1);
    const ssize_t format_size = ReadTrack(in, base, kFormatTrack, tracks[0]);
    track_sizes[0] = format_size;
    if (sector == NULL || format_size < kRecordSize) {
        return NULL;
    }
    const int a = memcmp(sector + 34, "V2-MODE", 7) == 0;
    const int b = memcmp(sector + 35, "B-DISK", 6) == 0;
    const int original = tracks[0][kRecordN] == kOriginalN;
    if (a) {
        return original ? &kOriginalDiskA : &kBackupDiskA;
    }
    if (b) {
        return original ? &kOriginalDiskB : &kBackupDiskB;
    }
    return NULL;
}

static void Write(const char* name, const struct iovec* parts, int count) {
#ifdef DURABLE
    char temporary[32];
    snprintf(temporary, sizeof temporary, ".%s.floor", name);
    const int out = open(temporary, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, kNewFileMode);
#else
    const int out = open(name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, kNewFileMode);
#endif
    if (out < 0) {
        return;
    }
    if (writev(out, parts, count) < 0) {
        perror(name);
    }
#ifdef DURABLE
    fdatasync(out);
    close(out);
    rename(temporary, name);
#else
    close(out);
#endif
}

static void Cut(int in, int64_t base, const struct Disk* disk) {
    /* Track 2, read to recognise the format, is the first of disk A's. */
    const int first = disk->tracks[0] == kFormatTrack ? 1 : 0;
    for (int i = first; i < kMaxTracks && disk->tracks[i] >= 0; ++i) {
        track_sizes[i] = ReadTrack(in, base, disk->tracks[i], tracks[i]);
    }
    for (int f = 0; f < disk->file_count; ++f) {
        const struct File* file = &disk->files[f];
        struct iovec parts[kMaxPieces];
        int count = 0;
        for (; count < kMaxPieces && file->pieces[count].to > 0; ++count) {
            const struct Piece* piece = &file->pieces[count];
            int slot = 0;
            while (disk->tracks[slot] != piece->t) {
                ++slot;
            }
            const uint8_t* sector = Sector(tracks[slot], track_sizes[slot], piece->r);
            if (sector == NULL) {
                return; /* not a healthy known disk */
            }
            parts[count].iov_base = (void*)(sector + piece->from);
            parts[count].iov_len = (size_t)(piece->to - piece->from);
        }
        Write(file->name, parts, count);
    }
}

int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: %s FILE.d88\n", argv[0]);
        return 1;
    }
    const int in = open(argv[1], O_RDONLY | O_CLOEXEC);
    if (in < 0) {
        perror(argv[1]);
        return 1;
    }
    int64_t base = 0;
    for (int image = 0; image < kMaxImages; ++image) {
        if (pread(in, header, kHeaderSize, base) != kHeaderSize) {
            break;
        }
        const struct Disk* disk = Recognise(in, base);
        if (disk != NULL) {
            Cut(in, base, disk);
        }
        base += Le32(header + kDiskSizeAt);
    }
#ifdef DURABLE
    const int folder = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        fsync(folder);
        close(folder);
    }
#endif
    return 0;
}
