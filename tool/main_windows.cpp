// The entry on Windows: the arguments arrive as UTF-16 and are handed on as
// UTF-8, which the file calls turn back into UTF-16, so that a path in any
// script opens whatever the system's code page. The console gets the same
// bytes as on other systems: no line feed becomes CR LF.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>

#include "tool/entry.h"
#include "tool/output_file.h"

namespace {

// The one reader and its areas, alive from start to exit.
Workspace workspace;

// The entry tells only "one path" from "not one path", so three arguments
// stand for any more.
constexpr int kMaxArguments = 3;
// The longest path Windows takes, in UTF-8: up to three bytes a UTF-16 unit.
constexpr int kArgumentCapacity = 32768 * 3;
char arguments[kMaxArguments][kArgumentCapacity];

// Argument 0 is only ever shown, so it takes the code page the console
// shows text in; the others are paths, and take UTF-8.
const char* Narrow(const wchar_t* text, UINT code_page, char* out) {
    if (WideCharToMultiByte(code_page, 0, text, -1, out, kArgumentCapacity, nullptr, nullptr) <= 0) {
        out[0] = '\0';
    }
    return out;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    PrepareOutputs();
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    const int count = argc < kMaxArguments ? argc : kMaxArguments;
    const char* narrow[kMaxArguments + 1] = {};
    for (int i = 0; i < count; ++i) {
        narrow[i] = Narrow(argv[i], i == 0 ? CP_ACP : CP_UTF8, arguments[i]);
    }
    const int status = RunD88Cut(count, narrow, workspace);
    FlushOutputs();
    return status;
}
