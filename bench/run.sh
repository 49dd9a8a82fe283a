#!/bin/sh
# Prints what one more image costs d88cut and the plain floor (the same tool
# writing each file straight over its name, unflushed): instructions
# (callgrind) and system calls (strace), as the difference between a
# 64-image and a 4-image file divided by 60, so that start-up and the
# tool's one commit at the end cancel out; then the reads of the D88 file
# and the wall time of the 64-image run, the mean of ten, on the file
# system of the work directory and, where there is one, on tmpfs
# (/dev/shm), the two tools taking turns. Needs valgrind and strace.
set -eu
tool=$(realpath "$1")
floor=$(realpath "$2")
make_fixtures=$(realpath "$3")
work=$(realpath -m "$4")
rm -rf "$work"
mkdir -p "$work"
"$make_fixtures" bench "$work"
shm=
if [ -d /dev/shm ] && [ -w /dev/shm ]; then
    shm=$(mktemp -d /dev/shm/d88cut-bench-XXXXXX)
    trap 'rm -rf "$shm"' EXIT
    cp "$work/images64.d88" "$shm/"
fi
runs=10

instructions() {
    valgrind --tool=callgrind --callgrind-out-file="$work/callgrind.out" "$1" "$2" >/dev/null 2>"$work/valgrind.log"
    sed -n 's/^summary: *//p' "$work/callgrind.out"
}

syscalls() {
    strace -f -c -o "$work/strace.txt" "$1" "$2" >/dev/null
    awk '$NF == "total" { print $4 }' "$work/strace.txt"
}

reads() {
    strace -f -e trace=pread64 -c -o "$work/reads.txt" "$1" "$2" >/dev/null
    awk '$NF == "pread64" { print $4 }' "$work/reads.txt"
}

# The mean wall time of the 64-image run in microseconds, in `dir`/out-NAME.
wall() {
    mkdir -p "$2/out-$3"
    cd "$2/out-$3"
    start=$(date +%s%N)
    for _ in $(seq "$runs"); do
        "$1" ../images64.d88 >/dev/null
    done
    end=$(date +%s%N)
    cd - >/dev/null
    echo $(( (end - start) / 1000 / runs ))
}

for name in d88cut floor; do
    if [ "$name" = d88cut ]; then program=$tool; else program=$floor; fi
    mkdir -p "$work/out-$name"
    cd "$work/out-$name"
    i4=$(instructions "$program" ../images4.d88)
    i64=$(instructions "$program" ../images64.d88)
    s4=$(syscalls "$program" ../images4.d88)
    s64=$(syscalls "$program" ../images64.d88)
    r64=$(reads "$program" ../images64.d88)
    cd - >/dev/null
    echo "$name: per image: $(( (i64 - i4) / 60 )) instructions, $(( (s64 - s4) / 60 )) system calls; 64-image run: $r64 reads"
done
# Side by side, each after a first round that warms the caches.
for dir in "$work" $shm; do
    [ "$dir" = "$work" ] && where="the work directory's file system" || where="tmpfs"
    wall "$tool" "$dir" d88cut >/dev/null
    wall "$floor" "$dir" floor >/dev/null
    t=$(wall "$tool" "$dir" d88cut)
    f=$(wall "$floor" "$dir" floor)
    echo "64-image run on $where: d88cut $t microseconds, floor $f microseconds (mean of $runs)"
done
