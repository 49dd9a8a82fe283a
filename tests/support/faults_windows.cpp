// The output seam's Windows calls (tool/output/windows_calls.h) as the plan
// of faults.h has them go, in place of the product's own: the tool built
// with them is the faults build on Windows, where calls cannot be wrapped
// by the linker. The plan's write, fdatasync and rename stand for WriteFile,
// FlushFileBuffers and MoveFileExW. A planned signal stands for a console
// event (Ctrl-C), which wine cannot send: the tool's own handler is called,
// and the process then ends as the system's handler would end it.
#include <cerrno>

#include "support/faults.h"
#include "tool/output/windows_calls.h"

namespace {

using d88test::faults::Call;
using d88test::faults::Strikes;

// The Windows error the plan's error number stands for.
DWORD WindowsError(int error) {
    switch (error) {
    case ENOSPC:
        return ERROR_DISK_FULL;
    case EACCES:
    case EPERM:
        return ERROR_ACCESS_DENIED;
    case EROFS:
        return ERROR_WRITE_PROTECT;
    default:
        return ERROR_WRITE_FAULT;
    }
}

bool Fail() {
    SetLastError(WindowsError(errno));
    return false;
}

// The exit status of a process that Ctrl-C ended.
constexpr UINT kEndedByControlC = 0xC000013A;

void ConsoleEvent(int /*signal*/) {
    if (!winfile::OnConsoleEvent(CTRL_C_EVENT)) {
        ExitProcess(kEndedByControlC);
    }
}

const bool hooked = [] {
    d88test::faults::SetSignalHook(ConsoleEvent);
    return true;
}();

}  // namespace

namespace winfile {

bool Write(HANDLE file, const void* bytes, DWORD count, DWORD* done) {
    if (Strikes(Call::Write)) {
        return Fail();
    }
    return WriteFile(file, bytes, count, done, nullptr) != 0;
}

bool Flush(HANDLE file) {
    if (Strikes(Call::Fdatasync)) {
        return Fail();
    }
    return FlushFileBuffers(file) != 0;
}

bool Move(const wchar_t* from, const wchar_t* to) {
    if (Strikes(Call::Rename)) {
        return Fail();
    }
    return MoveFileExW(from, to, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

}  // namespace winfile
