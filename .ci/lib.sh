# shellcheck shell=bash
# Sourced first by every script in .ci: strict mode, the repository's root
# as the current directory, every build and test run on all of the
# machine's cores, the project's version, and `fail`.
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
