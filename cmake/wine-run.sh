#!/bin/sh
# Runs a Windows program under wine in a prefix of the build's own, for the
# tests of the Windows build. `wine-run.sh --stop` ends that prefix's server.
#
# The server and the services of a new prefix are started here with no
# stream of the caller's, and kept running: one started by a test would hold
# that test's output pipe open and leave ctest waiting.
set -eu
export WINEPREFIX="$D88CUT_WINEPREFIX"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="winemenubuilder.exe=d"
if [ "${1:-}" = "--stop" ]; then
    wineserver -k 2>/dev/null || true
    exit 0
fi
mkdir -p "$WINEPREFIX"
(
    # One caller at a time sets the prefix up.
    flock 9
    wineserver -p </dev/null >/dev/null 2>&1
    if [ ! -f "$WINEPREFIX/system.reg" ]; then
        wine wineboot -i </dev/null >/dev/null 2>&1
    fi
) 9>"$WINEPREFIX/.lock"
exec wine "$@"
