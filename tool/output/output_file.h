// Putting an output file in place: the one place the tool writes to the
// file system. One implementation per platform.
//
// A file is written whole under a temporary name in the same directory,
// flushed to the disk and then renamed over its own name, so that neither a
// write that fails part-way nor a power cut after the run costs the file
// that stood there, and a link planted at the name is replaced rather than
// written through. The temporary file in progress is recorded while it is
// pending, so that a signal (on Windows, a console event) that ends the run
// removes it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/file_handle.h"

struct PendingFile {
    static constexpr std::size_t kTempNameSize = 64;
    // Temporary names taken by other runs are skipped, this many at most.
    static constexpr unsigned kMaxAttempts = 100;

    const char* name = nullptr;
    os::FileHandle handle = os::kNoFile;
    char temp_name[kTempNameSize] = {};
};

// Once, before the first file: the signals (on Windows, the console events)
// that end a run remove the temporary file in progress first.
void PrepareOutputs();

// Creates the temporary file for `name` (a plain name, in the current
// directory), with the permission bits of the file it is to replace. False
// when nothing was created: something other than a file or a link stands at
// the name, a file there may not be replaced, or the directory takes no new
// file.
bool CreatePending(const char* name, PendingFile& pending);

// Writes the bytes, flushes them to the disk, closes the file and renames it
// over its name. On any failure the temporary file is removed and whatever
// stood at the name is left as it was.
bool CommitPending(PendingFile& pending, const std::uint8_t* bytes, std::size_t length);

// Once, after the run's last file: makes the renames themselves reach the
// disk. Nothing is said when that fails; every file is in place already.
void FlushOutputs();

// Writes into `out` the temporary name for `name` on the given attempt:
// hidden, and with a suffix that no output name has. The numbers of a run's
// names start at a random one and count up, so that names left by a run
// that was killed almost never stand in the way of a later one.
void MakeTempName(const char* name, unsigned attempt, char (&out)[PendingFile::kTempNameSize]);

// A random number, drawn the platform's own way; where none can be had,
// one that differs from run to run.
std::uint64_t RandomNumber();
