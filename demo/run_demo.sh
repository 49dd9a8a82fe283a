#!/bin/sh
# Runs d88cut on the demo file in the current directory and shows what it
# printed, in UTF-8 where iconv can convert its Shift_JIS text.
set -u
tool=$1
image=$2
rm -f DRIVER MUS0?
"$tool" "$image" >console.txt 2>&1
status=$?
echo "--- d88cut $image"
if command -v iconv >/dev/null 2>&1; then
    iconv -f SHIFT_JIS -t UTF-8 console.txt
else
    cat console.txt
fi
echo "--- exit status $status; files written in $(pwd):"
ls -l DRIVER MUS0? 2>/dev/null
exit "$status"
