// An open file as the platform hands it out, shared by the reader's input
// seam and the tool's output seam.
#pragma once

#include <cstdint>

namespace os {

// A descriptor or a handle, whichever the platform has.
using FileHandle = std::intptr_t;
inline constexpr FileHandle kNoFile = -1;

}  // namespace os
