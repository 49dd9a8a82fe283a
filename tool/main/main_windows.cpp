// The entry on Windows: the arguments arrive as UTF-16. The path is handed
// on as UTF-8, which the file calls turn back into UTF-16, so that a path in
// any script opens whatever the system's code page; argument 0, only ever
// shown, in code page 932 like every other text the tool prints.
#include <windows.h>

#include "tool/console/console.h"
#include "tool/entry.h"
#include "tool/output/output_file.h"

namespace {

// The one reader and its areas, alive from start to exit.
Workspace workspace;
ConsoleEvents console;

constexpr UINT kShiftJis = 932;
// The entry tells only "one path" from "not one path", so three arguments
// stand for any more.
constexpr int kMaxArguments = 3;
// The longest path Windows takes, in UTF-8: up to three bytes a UTF-16 unit.
constexpr int kArgumentCapacity = 32768 * 3;

// Characters that code page 932 lacks become '?', never a look-alike.
bool Narrow(const wchar_t* text, UINT code_page, char* out) {
    const bool utf8 = code_page == CP_UTF8;
    return WideCharToMultiByte(code_page, utf8 ? 0 : WC_NO_BEST_FIT_CHARS, text, -1, out, kArgumentCapacity,
                               utf8 ? nullptr : "?", nullptr) > 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    PrepareOutputs();
    OpenConsole();
    // The entry reads the path when there is one, and argument 0 when it
    // shows the usage line (with no path, or for --help).
    char program[kArgumentCapacity];
    char argument[kArgumentCapacity];
    const char* const narrow[kMaxArguments + 1] = {
        argc > 0 && Narrow(argv[0], kShiftJis, program) ? program : nullptr,
        argc == 2 && Narrow(argv[1], CP_UTF8, argument) ? argument : "",
        "",
        nullptr,
    };
    const int count = argc < kMaxArguments ? argc : kMaxArguments;
    const int status = RunD88Cut(count, narrow, workspace, console);
    FlushOutputs();
    CloseConsole(argc == 2);
    return status;
}
