// An open file as the platform hands it out, shared by the reader's input
// seam and the tool's output seam.
#pragma once

#include <cstdint>

namespace os {

// A descriptor or a handle, whichever the platform has.
using FileHandle = std::intptr_t;
inline constexpr FileHandle kNoFile = -1;

// A call interrupted this often in a row is given up, and reported: a
// signal that never stops coming must not hold the run for ever.
inline constexpr unsigned kMaxInterruptions = 100;

}  // namespace os
