#!/bin/sh
# Runs a Windows program under wine in a prefix of the build's own, for the
# tests of the Windows build. `wine-run.sh --stop` ends that prefix's server.
#
# The first call starts the server and wine's services with no stream of
# the caller's, and they keep running until --stop: started by a test, they
# would hold that test's output pipe open and leave ctest waiting.
set -eu
export WINEPREFIX="$D88CUT_WINEPREFIX"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="winemenubuilder.exe=d"
running="$WINEPREFIX/.running"
if [ "${1:-}" = "--stop" ]; then
    wineserver -k 2>/dev/null || true
    rm -f "$running"
    exit 0
fi
mkdir -p "$WINEPREFIX"
(
    # One caller at a time; what is left running must not keep the lock.
    flock 9
    if [ ! -f "$running" ]; then
        wineserver -k 2>/dev/null || true # whatever an interrupted run left
        wineserver -p </dev/null >/dev/null 2>&1 9>&-
        wine wineboot -i </dev/null >/dev/null 2>&1 9>&-
        touch "$running"
    fi
) 9>"$WINEPREFIX/.lock"
exec wine "$@"
