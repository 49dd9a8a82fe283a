// Putting output files in place: the one place the tool writes to the
// file system. One implementation per platform; outputs.cpp drives it.
//
// Each name is written whole under a temporary name in the same directory,
// flushed to the disk and then renamed over its own name, so that neither a
// write that fails part-way nor a power cut costs the file that stood
// there, and a link planted at the name is replaced rather than written
// through. Every temporary file that exists is recorded, so that a signal
// (on Windows, a console event) that ends the run removes them all.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/file_handle.h"
#include "tool/events.h"
#include "tool/output/outputs.h"

struct PendingFile {
    static constexpr std::size_t kTempNameSize = 64;
    // Temporary names taken by other runs are skipped, this many at most.
    static constexpr unsigned kMaxAttempts = 100;

    const char* name = nullptr;
    std::size_t slot = 0;  // which of the commit's names, below output::kMaxNames
    os::FileHandle handle = os::kNoFile;
    bool replaces = false;   // a file stands at the name, and the new one takes its mode
    std::uint32_t mode = 0;  // that file's permission bits
    // The file at the name is written through, not replaced: replacing it
    // would lose what it has (another link to it, an owner that cannot be
    // given back).
    bool in_place = false;
    std::uint32_t owner = 0;  // the replaced file's, given to the new one
    std::uint32_t group = 0;
    bool temp_exists = false;
    // Held while the temporary file exists, so that no other run takes it
    // for a dead run's leftover.
    os::FileHandle lock = os::kNoFile;
    char temp_name[kTempNameSize] = {};
};

// Which file an open handle is, to be told from the outputs.
struct FileId {
    static constexpr std::size_t kNameRoom = 256;

    bool known = false;
    std::uint64_t device = 0;
    std::uint64_t file = 0;
    // Where the platform can tell: the file's own name and its folder, for a
    // file system that folds case, where one file has an identity per
    // spelling.
    bool name_known = false;
    char name[kNameRoom] = {};
    std::uint64_t folder_device = 0;
    std::uint64_t folder_file = 0;
};

// Called once per run, as its first name is looked at, with the path
// `file` was opened by: the run's folder is noted then too, to tell at the
// commit that it was moved or removed.
FileId IdOf(os::FileHandle file, const char* path);

// See PrepareOutputs.
void PrepareFiles();

// Whether `name` may be replaced: nothing, a file or a link stands there,
// it is not `input` by any identity the platform offers, and the user may
// write it. Notes in `pending` what the new file must keep.
bool MayReplace(const char* name, const FileId& input, PendingFile& pending, WriteFailure& failure);

// Creates the temporary file for `pending.name` (or opens the name itself,
// for a file written in place), writes the bytes and starts their writeback
// where the platform can. On POSIX the temporary file is readable by no one
// who cannot read the file it replaces; on Windows it takes the folder's
// inherited permissions, as any new file there does.
bool CreateAndWrite(PendingFile& pending, const std::uint8_t* bytes, std::size_t length, WriteFailure& failure);

// Flushes the temporary file to the disk and closes it.
bool Flush(PendingFile& pending, WriteFailure& failure);

// Renames the temporary file over its name.
bool Rename(PendingFile& pending, WriteFailure& failure);

// Closes and removes the temporary file, if there is one.
void Abandon(PendingFile& pending);

// Room for the folder's full path, as a failed flush names it.
inline constexpr std::size_t kFolderNameRoom = 4096;

// Once, after the renames: removes what dead runs left at the temporary
// names of the names renamed, and makes the renames reach the disk. False,
// with the folder's full path in `folder` ("." where it cannot be told) and
// the reason, when that failed, or when the folder was removed or moved
// during the run. A folder that cannot be flushed itself (one that may be
// written but not read) is made durable with its whole file system.
bool FlushFolder(std::span<char> folder, WriteFailure& failure);

// Writes into `out` the temporary name for `name` on the given attempt:
// hidden, and with a suffix that no output name has. The numbers of a run's
// names start at a random one and count up, so that names left by a run
// that was killed almost never stand in the way of a later one.
void MakeTempName(const char* name, unsigned attempt, char (&out)[PendingFile::kTempNameSize]);

// Whether `entry` is a name MakeTempName makes for `name`, on any attempt
// of any run.
bool IsTempNameOf(const char* entry, const char* name);

// A random number, drawn the platform's own way; where none can be had,
// one that differs from run to run.
std::uint64_t RandomNumber();
