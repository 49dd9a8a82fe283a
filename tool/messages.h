// Every text the tool prints, as the exact bytes it writes. Japanese text is
// Shift_JIS; the readable text stands in the comment beside each one.
#pragma once

namespace msg {

// No path given, or more than one; %s is the name the program was run by.
inline constexpr char kUsage[] = "Usage: %s [d88file]\n";
// The name shown when the program was started without even that.
inline constexpr char kProgramName[] = "d88cut";

// ファイルをオープンできません.
inline constexpr char kCannotOpen[] =
    "\x83\x74\x83\x40\x83\x43\x83\x8b\x82\xf0\x83\x49\x81\x5b\x83\x76\x83\x93\x82\xc5\x82\xab\x82\xdc\x82\xb9\x82\xf1."
    "\n";

// 未対応のディスク形式です.
inline constexpr char kUnsupportedFormat[] =
    "\x96\xa2\x91\xce\x89\x9e\x82\xcc\x83\x66\x83\x42\x83\x58\x83\x4e\x8c\x60\x8e\xae\x82\xc5\x82\xb7.\n";

// [Original] Disk A を認識しました.
inline constexpr char kOriginalA[] = "[Original] Disk A \x82\xf0\x94\x46\x8e\xaf\x82\xb5\x82\xdc\x82\xb5\x82\xbd.\n";
// [Original] Disk B を認識しました.
inline constexpr char kOriginalB[] = "[Original] Disk B \x82\xf0\x94\x46\x8e\xaf\x82\xb5\x82\xdc\x82\xb5\x82\xbd.\n";
// [Backup] Disk A を認識しました.
inline constexpr char kBackupA[] = "[Backup] Disk A \x82\xf0\x94\x46\x8e\xaf\x82\xb5\x82\xdc\x82\xb5\x82\xbd.\n";
// [Backup] Disk B を認識しました.
inline constexpr char kBackupB[] = "[Backup] Disk B \x82\xf0\x94\x46\x8e\xaf\x82\xb5\x82\xdc\x82\xb5\x82\xbd.\n";

// A file is being written; %s is its name.
inline constexpr char kCutting[] = "cutting ... %s\n";

// ディスクイメージが違うっぽいです.
// A step could not read all of its sectors.
inline constexpr char kWrongImage[] =
    "\x83\x66\x83\x42\x83\x58\x83\x4e\x83\x43\x83\x81\x81\x5b\x83\x57\x82\xaa\x88\xe1\x82\xa4\x82\xc1\x82\xdb\x82\xa2"
    "\x82\xc5\x82\xb7.\n";

// %s に書き込めません.
// An output file could not be created or written; %s is its name.
inline constexpr char kCannotWrite[] = "%s \x82\xc9\x8f\x91\x82\xab\x8d\x9e\x82\xdf\x82\xdc\x82\xb9\x82\xf1.\n";

}  // namespace msg
