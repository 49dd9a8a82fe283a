// The code page every Windows text is converted to and the lengths every
// path is bounded by, in one place for every file that converts or holds one.
#pragma once

namespace os {

// Shift_JIS as Windows numbers it: the code page of every text the tool prints.
inline constexpr unsigned kShiftJis = 932;
// The longest path, and command line, Windows takes, in UTF-16 units with
// the terminator.
inline constexpr int kLongestPath = 32768;
// The same path as UTF-8: at most three bytes a UTF-16 unit.
inline constexpr int kLongestPathUtf8 = kLongestPath * 3;

}  // namespace os
