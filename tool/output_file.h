// Putting an output file in place: the one place the tool writes to the
// file system. One implementation per platform.
//
// A file is written whole under a temporary name in the same directory and
// then renamed over its own name, so that a write that fails part-way never
// costs the file that stood there, and a link planted at the name is
// replaced rather than written through.
#pragma once

#include <cstddef>
#include <cstdint>

#include "d88/input_file.h"

struct PendingFile {
    static constexpr std::size_t kTempNameSize = 64;
    // Temporary names taken by other runs are skipped, this many at most.
    static constexpr unsigned kMaxAttempts = 100;

    const char* name = nullptr;
    d88io::FileHandle handle = d88io::kNoFile;
    char temp_name[kTempNameSize] = {};
};

// Creates the temporary file for `name` (a plain name, in the current
// directory). False when nothing was created: something other than a file
// or a link stands at the name, or the directory takes no new file.
bool CreatePending(const char* name, PendingFile& pending);

// Writes the bytes, closes the file and renames it over its name. On any
// failure the temporary file is removed and whatever stood at the name is
// left as it was.
bool CommitPending(PendingFile& pending, const std::uint8_t* bytes, std::size_t length);

// Writes into `out` the temporary name for `name` on the given attempt:
// hidden, and with a suffix that no output name has.
void MakeTempName(const char* name, unsigned attempt, char (&out)[PendingFile::kTempNameSize]);
