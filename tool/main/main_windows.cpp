// The entry on Windows: the arguments arrive as UTF-16. The paths are handed
// on as UTF-8, which the file calls turn back into UTF-16, so that a path in
// any script opens whatever the system's code page; argument 0, only ever
// shown, in code page 932 like every other text the tool prints.
#include <windows.h>

#include "platform/path_limits.h"
#include "tool/window/start.h"

namespace {

// The whole command line fits in the longest one Windows takes: every
// argument converted, each with its terminator, fits in this much.
constexpr int kArgumentArea = os::kLongestPathUtf8 + os::kLongestPath;
// Arguments are parted by at least one blank, so there are at most this many.
constexpr int kMaxArguments = os::kLongestPath / 2 + 1;

char area[kArgumentArea];
const char* narrow[kMaxArguments + 1];

// Writes `text` at `at` and returns its length with the terminator; 0 when
// it does not fit. Characters that code page 932 lacks become '?', never a
// look-alike.
int Narrow(const wchar_t* text, UINT code_page, char* at, int room) {
    const bool utf8 = code_page == CP_UTF8;
    return WideCharToMultiByte(code_page, utf8 ? 0 : WC_NO_BEST_FIT_CHARS, text, -1, at, room, utf8 ? nullptr : "?",
                               nullptr);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    const int count = argc < kMaxArguments ? argc : kMaxArguments;
    int used = 0;
    for (int i = 0; i < count; ++i) {
        const int made = Narrow(argv[i], i == 0 ? os::kShiftJis : CP_UTF8, area + used, kArgumentArea - used);
        // Argument 0 missing, the usage line names the program as it is known.
        narrow[i] = made > 0 ? area + used : (i == 0 ? nullptr : "");
        used += made;
    }
    narrow[count] = nullptr;
    return StartD88Cut(count, narrow);
}
