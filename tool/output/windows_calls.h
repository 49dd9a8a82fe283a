// Windows only: the calls that write, flush and rename an output file, out
// of line, so that a test build can link a version of its own that fails
// them as a plan says (tests/support/faults_windows.cpp). Each returns
// whether it succeeded, the reason left for GetLastError.
#pragma once

#include <windows.h>

namespace winfile {

bool Write(HANDLE file, const void* bytes, DWORD count, DWORD* done);
bool Flush(HANDLE file);
// Replaces `to`, through to the disk.
bool Move(const wchar_t* from, const wchar_t* to);

// The console handler the run sets up (Ctrl-C, closing the window): it
// removes every temporary file and hands the event on. Named here so that a
// test build can call it where wine cannot send the event.
BOOL WINAPI OnConsoleEvent(DWORD event);

}  // namespace winfile
