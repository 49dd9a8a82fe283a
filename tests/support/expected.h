// What a user should see from the tool for the known-disk fixtures, written
// from the disks' layout (byte ranges of their sectors), not from the
// tool's own tables.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "support/d88_builder.h"
#include "support/known_disks.h"

namespace d88test {

using Files = std::map<std::string, Bytes>;

// The recognition line and one "cutting" line a file, as a clean run prints them.
std::string CleanRunOutput(KnownDisk disk);
std::string Recognised(KnownDisk disk);
std::string Cutting(const std::string& name);
std::string WrongImage();
std::string CannotWrite(const std::string& name);

// Every file the disk yields, each made of the fixture's sector bytes.
Files ExpectedFiles(KnownDisk disk, const Image& d);

// Whether the two sets hold the same names and bytes; on failure it names
// each file that differs and where, instead of dumping the bytes.
testing::AssertionResult SameFiles(const Files& actual, const Files& expected);

// `base` with the entries of `over` put over it.
Files Merge(Files base, const Files& over);

}  // namespace d88test
