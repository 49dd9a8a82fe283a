#!/bin/sh
# Prints what one more image costs d88cut: instructions (callgrind) and system
# calls (strace), as the difference between a 64-image and a 4-image file
# divided by 60, so that start-up cancels out; then the reads of the D88 file
# and the wall time of the 64-image run, the latter the mean of ten. Needs
# valgrind and strace.
set -eu
tool=$1
make_fixtures=$2
work=$3
rm -rf "$work"
mkdir -p "$work/out"
"$make_fixtures" bench "$work"
cd "$work/out"

instructions() {
    valgrind --tool=callgrind --callgrind-out-file="$work/callgrind.out" "$tool" "$1" >/dev/null 2>"$work/valgrind.log"
    sed -n 's/^summary: *//p' "$work/callgrind.out"
}

syscalls() {
    strace -f -c -o "$work/strace.txt" "$tool" "$1" >/dev/null
    awk '$NF == "total" { print $4 }' "$work/strace.txt"
}

reads() {
    strace -f -e trace=pread64 -c -o "$work/reads.txt" "$tool" "$1" >/dev/null
    awk '$NF == "pread64" { print $4 }' "$work/reads.txt"
}

i4=$(instructions ../images4.d88)
i64=$(instructions ../images64.d88)
s4=$(syscalls ../images4.d88)
s64=$(syscalls ../images64.d88)
runs=10
start=$(date +%s%N)
for _ in $(seq "$runs"); do
    "$tool" ../images64.d88 >/dev/null
done
end=$(date +%s%N)

echo "per image: $(( (i64 - i4) / 60 )) instructions, $(( (s64 - s4) / 60 )) system calls"
echo "64-image run: $(reads ../images64.d88) reads, $(( (end - start) / 1000 / runs )) microseconds (mean of $runs)"
