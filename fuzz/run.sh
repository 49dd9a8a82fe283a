#!/usr/bin/env bash
# Runs both fuzz targets of the fuzz build side by side, for SECONDS each
# (default 60), from a freshly generated seed corpus; new inputs are kept in
# build/fuzz/corpus/TARGET. Fails on any crash, leak, timeout or undefined
# behaviour. Further arguments go to libFuzzer, e.g. -jobs=4.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
shift || true
build=$PWD/build/fuzz  # absolute: the tool target runs in a directory of its own
# Everything a run leaves that is not worth keeping goes in one scratch
# directory, removed however the run ends: each fuzzing process's private
# directory (made under TMPDIR) and the logs of -jobs (made in the current
# directory, and copied to standard error as each job ends). Unless TMPDIR
# says otherwise it is in memory (/dev/shm) where there is one: the tool
# flushes every file it writes to the disk, which on a real disk halves
# the speed of fuzz_tool.
default_tmp=/tmp
if [ -d /dev/shm ] && [ -w /dev/shm ]; then
    default_tmp=/dev/shm
fi
scratch=$(mktemp -d "${TMPDIR:-$default_tmp}/d88cut-fuzz-run.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
export TMPDIR=$scratch
cd "$scratch"
"$build/fixtures/make_fixtures" corpus "$build/seeds"
# The targets run side by side, each in a folder of its own (for the logs
# of its jobs) and into a log of its own, shown when both have ended.
targets=(fuzz_reader fuzz_tool)
pids=()
for target in "${targets[@]}"; do
    corpus="$build/corpus/$target"
    mkdir -p "$corpus" "$scratch/$target"
    # close_fd_mask=3 silences the tool's own console text; libFuzzer keeps its report.
    (cd "$scratch/$target" && exec "$build/fuzz/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -close_fd_mask=3 -print_final_stats=1 -artifact_prefix="$build/" "$@" "$corpus" "$build/seeds") \
        >"$scratch/$target.log" 2>&1 &
    pids+=("$!")
done
status=0
for i in "${!targets[@]}"; do
    wait "${pids[$i]}" || status=1
    echo "== ${targets[$i]} for ${seconds}s"
    cat "$scratch/${targets[$i]}.log"
done
exit "$status"
