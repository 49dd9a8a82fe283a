// How the Windows exe starts, once it has its arguments as UTF-8 (argument 0
// as it is to be shown): as a command, or in a console window of its own.
#pragma once

// Runs the tool as started: on the one path of the command line, into the
// current folder; or, in a window of its own, on each file dropped on it,
// into that file's folder. Returns the exit status.
int StartD88Cut(int argc, const char* const* argv);
