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
// 「NAME に書き込めません (REASON).」, with one of the reasons below (UTF-8).
std::string CannotWrite(const std::string& name, const std::string& reason);

inline constexpr char kDiskFull[] = "ディスクがいっぱいです";
inline constexpr char kNotPermitted[] = "書き込みが許可されていません";
inline constexpr char kNotAFile[] = "フォルダなどファイルでないものがあります";
inline constexpr char kInUse[] = "ほかのプログラムが使用中です";
inline constexpr char kReadOnlyDrive[] = "読み取り専用のドライブです";
inline constexpr char kPathTooLong[] = "パスが長すぎます";
inline constexpr char kSameAsInput[] = "読み込み中の D88 ファイルです";
// Any other error, by the platform's own number.
std::string ErrorNumber(int code);

// Every file the disk yields, each made of the fixture's sector bytes.
Files ExpectedFiles(KnownDisk disk, const Image& d);

// Whether the two sets hold the same names and bytes; on failure it names
// each file that differs and where, instead of dumping the bytes.
testing::AssertionResult SameFiles(const Files& actual, const Files& expected);

// `base` with the entries of `over` put over it.
Files Merge(Files base, const Files& over);

}  // namespace d88test
