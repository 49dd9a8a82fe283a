#!/bin/sh
# The cost of d88cut against the least work that cuts the same files: the
# plain floor (bench/floor.c: a positional read per header and per track,
# open, writev and close per file) and its durable variant (each file also
# flushed and renamed over its name, the folder flushed once). First checks
# that all three leave the same files from every file measured; then prints
# instructions (callgrind) and system calls (strace -f -c) for a run on one
# image and on the demo file (4 images), and per image, as the difference
# between the 64-image and the 4-image file divided by 60; then the median
# wall time of runs on the demo file and on the 64-image file, the three
# taking turns, on the file system of the work directory and on tmpfs
# (/dev/shm) where there is one. Needs valgrind and strace.
#
# run.sh D88CUT FLOOR DURABLE_FLOOR TURNS MAKE_FIXTURES WORK_DIR [ROUNDS]
set -eu
tool=$(realpath "$1")
floor=$(realpath "$2")
durable=$(realpath "$3")
turns=$(realpath "$4")
make_fixtures=$(realpath "$5")
work=$(realpath -m "$6")
rounds=${7:-21}
rm -rf "$work"
mkdir -p "$work/files"
"$make_fixtures" bench "$work/files" >/dev/null
"$make_fixtures" demo "$work/demo" >/dev/null
cp "$work/demo/demo.d88" "$work/files/"
# One image: the first of the 4-image file, as long as its header says.
size=$(od -An -tu4 -j28 -N4 "$work/files/images4.d88" | tr -d ' ')
head -c "$size" "$work/files/images4.d88" >"$work/files/images1.d88"

# Runs program $1 on file $2 in a fresh folder $3.
cut_in() {
    rm -rf "$3"
    mkdir -p "$3"
    (cd "$3" && "$1" "$work/files/$2" >/dev/null 2>&1) || true
}

for file in images1.d88 demo.d88 images4.d88 images64.d88; do
    cut_in "$tool" "$file" "$work/cut/d88cut"
    cut_in "$floor" "$file" "$work/cut/floor"
    cut_in "$durable" "$file" "$work/cut/durable"
    [ -n "$(ls "$work/cut/d88cut")" ] || { echo "bench: d88cut cut nothing from $file" >&2; exit 1; }
    for other in floor durable; do
        diff -r "$work/cut/d88cut" "$work/cut/$other" >/dev/null ||
            { echo "bench: d88cut and the $other floor leave different files from $file" >&2; exit 1; }
    done
done
echo "d88cut, the floor and the durable floor leave the same files from each of the files measured"

instructions() {
    (cd "$work/cut" && valgrind --tool=callgrind --callgrind-out-file="$work/callgrind.out" \
        "$1" "$work/files/$2" >/dev/null 2>"$work/valgrind.log")
    sed -n 's/^summary: *//p' "$work/callgrind.out"
}

syscalls() {
    (cd "$work/cut" && strace -f -c -o "$work/strace.txt" "$1" "$work/files/$2" >/dev/null 2>&1)
    awk '$NF == "total" { print $4 }' "$work/strace.txt"
}

# "d88cut A, floor B (A/B x), durable floor C" for the values of the three.
line() {
    awk -v t="$1" -v f="$2" -v d="$3" -v unit="$4" \
        'BEGIN { printf "d88cut %d, floor %d (%.2fx), durable floor %d%s\n", t, f, t / f, d, unit }'
}

# "1-image demo per-image" values of measure $1 for program $2.
row() {
    i1=$("$1" "$2" images1.d88)
    demo=$("$1" "$2" demo.d88)
    i4=$("$1" "$2" images4.d88)
    i64=$("$1" "$2" images64.d88)
    echo "$i1 $demo $(( (i64 - i4) / 60 ))"
}

for measure in instructions syscalls; do
    [ "$measure" = instructions ] && name="instructions" || name="system calls"
    read -r t1 tdemo timage <<EOT
$(row "$measure" "$tool")
EOT
    read -r f1 fdemo fimage <<EOT
$(row "$measure" "$floor")
EOT
    read -r d1 ddemo dimage <<EOT
$(row "$measure" "$durable")
EOT
    echo "$name, 1 image: $(line "$t1" "$f1" "$d1" "")"
    echo "$name, demo file (4 images): $(line "$tdemo" "$fdemo" "$ddemo" "")"
    echo "$name, per image: $(line "$timage" "$fimage" "$dimage" "")"
done

# Side by side, in turns, after a round that warms the caches.
shm=
if [ -d /dev/shm ] && [ -w /dev/shm ]; then
    shm=$(mktemp -d /dev/shm/d88cut-bench-XXXXXX)
    trap 'rm -rf "$shm"' EXIT
fi
for where in "$work/wall" $shm; do
    [ "$where" = "$work/wall" ] && place="the work directory's file system" || place="tmpfs"
    mkdir -p "$where"
    for file in demo.d88 images64.d88; do
        cp "$work/files/$file" "$where/"
        for name in d88cut floor durable; do
            mkdir -p "$where/$name"
        done
        timed() {
            "$turns" "$1" "$where/$file" "$where/d88cut" "$tool" "$where/floor" "$floor" "$where/durable" "$durable"
        }
        timed 1 >/dev/null
        read -r t f d <<EOT
$(timed "$rounds" | tr "\n" " ")
EOT
        echo "wall time, $file on $place: $(line "$t" "$f" "$d" " microseconds (median of $rounds turns)")"
    done
done
