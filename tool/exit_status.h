// The statuses a run ends with, and which of two outweighs the other: for
// the core (the walk and the commit), the window's drops and the tests'
// expectations alike.
#pragma once

inline constexpr int kExitDone = 0;        // every image examined, every step done
inline constexpr int kExitStopped = 1;     // bad command line, unreadable file, or an image without track 2
inline constexpr int kExitStepFailed = 2;  // every image examined, but some step failed

// A run that stopped outweighs one whose steps failed, and that one a run
// that was done; any status not named counts as stopped.
constexpr int WorseStatus(int a, int b) {
    const auto rank = [](int status) { return status == kExitDone ? 0 : status == kExitStepFailed ? 1 : 2; };
    return rank(b) > rank(a) ? b : a;
}
