// The program's entry: the command line, the walk over the images, and
// which exit status the run ends with.
#pragma once

#include "tool/events.h"
#include "tool/exit_status.h"
#include "tool/workspace.h"

// Runs the tool on `argv` as main receives it, with `workspace` as it is at
// process start, telling `events` what happens; returns the exit status.
int RunD88Cut(int argc, const char* const* argv, Workspace& workspace, RunEvents& events);
