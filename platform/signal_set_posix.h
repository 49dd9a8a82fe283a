// Every signal as one set, for the POSIX code that holds them all off.
#pragma once

#include <csignal>
#include <cstring>

namespace os {

// A plain fill, as the kernel takes it: no library call to bind in a run
// for what two bytes of code do. The C library's mask calls leave out the
// signals it keeps for itself.
inline void FillSignalSet(sigset_t& set) {
    constexpr unsigned char kAllBits = 0xff;
    std::memset(&set, kAllBits, sizeof set);
}

}  // namespace os
