// Windows only: a UTF-8 path as the UTF-16 text the wide file calls take,
// so that names in any script open whatever the system's code page.
#pragma once

#include <windows.h>

#include "platform/path_limits.h"

namespace os {

struct WidePath {
    static constexpr int kCapacity = kLongestPath;
    wchar_t text[kCapacity];
};

inline bool ToWidePath(const char* utf8, WidePath& out) {
    return MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8, -1, out.text, WidePath::kCapacity) > 0;
}

}  // namespace os
