# shellcheck shell=bash
# Sourced first by every script in .ci: strict mode, the repository's root
# as the current directory, every build and test run on all of the
# machine's cores unless CMAKE_BUILD_PARALLEL_LEVEL and CTEST_PARALLEL_LEVEL
# say otherwise, the project's version, `fail`, and the checks that more
# than one script makes: `check_sums`, `run_into` and `same_run`.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

# The presets leave the number of jobs to these.
export CMAKE_BUILD_PARALLEL_LEVEL="${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"
export CTEST_PARALLEL_LEVEL="${CTEST_PARALLEL_LEVEL:-$(nproc)}"
jobs=$CMAKE_BUILD_PARALLEL_LEVEL

# The version as the top CMakeLists.txt gives it to project().
version=$(sed -n 's/^project(d88cut VERSION \([0-9.]*\) .*/\1/p' CMakeLists.txt)
[ -n "$version" ] || {
    echo "$(basename "$0"): no version in CMakeLists.txt" >&2
    exit 1
}
export jobs version

# Ends the script with its name and the message on standard error.
fail() {
    echo "$(basename "$0"): $*" >&2
    exit 1
}

# Holds DIR/SHA256SUMS, as a workflow writes it beside what it packed, to
# list exactly NAMES in that order and to hold their checksums, as users
# check it with `sha256sum -c`.
check_sums() {
    local dir=$1
    shift
    [ -f "$dir/SHA256SUMS" ] || fail "there is no $dir/SHA256SUMS"
    [ "$(sed 's/^[0-9a-f]\{64\}  //' "$dir/SHA256SUMS")" = "$(printf '%s\n' "$@")" ] ||
        fail "$dir/SHA256SUMS does not list exactly $*: $(cat "$dir/SHA256SUMS")"
    (cd "$dir" && sha256sum --check --strict --quiet SHA256SUMS) || fail "$dir/SHA256SUMS does not hold the checksums of $*"
}

# Runs COMMAND... with no input in the empty folder OUT/files: its streams
# go to OUT/stdout and OUT/stderr, its status to OUT/status, the files it
# cuts stay in OUT/files. Paths in COMMAND are taken from OUT/files.
run_into() {
    local out=$1 status=0
    shift
    mkdir -p "$out/files"
    (cd "$out/files" && "$@" </dev/null >"$out/stdout" 2>"$out/stderr") || status=$?
    echo "$status" >"$out/status"
}

# Whether the run that `run_into` left in OUT did what the folder EXPECTED
# says (status, stdout, stderr, and files/ byte for byte, as the fixture
# generator writes them); where not, says what differs on standard error.
same_run() {
    local out=$1 expected=$2 part differs=()
    for part in status stdout stderr; do
        cmp -s "$out/$part" "$expected/$part" || differs+=("$part")
    done
    diff -r "$expected/files" "$out/files" >/dev/null || differs+=(files)
    [ "${#differs[@]}" = 0 ] && return 0
    echo "$out differs from $expected in: ${differs[*]} (status $(cat "$out/status"); stderr: $(head -c 500 "$out/stderr"))" >&2
    return 1
}
