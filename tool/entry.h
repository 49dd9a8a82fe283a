// The program's entry: the command line, the walk over the images, and
// which exit status the run ends with.
#pragma once

#include "tool/events.h"
#include "tool/workspace.h"

inline constexpr int kExitDone = 0;        // every image examined, every step done
inline constexpr int kExitStopped = 1;     // bad command line, unreadable file, or an image without track 2
inline constexpr int kExitStepFailed = 2;  // every image examined, but some step failed

// Runs the tool on `argv` as main receives it, with `workspace` as it is at
// process start, telling `events` what happens; returns the exit status.
int RunD88Cut(int argc, const char* const* argv, Workspace& workspace, RunEvents& events);
