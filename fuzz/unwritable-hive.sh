#!/bin/sh
# The fuzz target on a file system that takes no more data (as a full disk):
# it must stop with status 2 and one line that says why, and leave no crash
# input, since the reader did nothing wrong. No file may grow here
# (ulimit -f 0, and the signal that would end the process ignored, by us and
# by libFuzzer), so the hive's write fails as on a full disk, without root or
# a disk to fill.
# usage: unwritable-hive.sh FUZZER SEED WORK-DIR (it works in WORK-DIR/unwritable)
set -u
fuzzer=$1 seed=$2 work=$3/unwritable # a folder of its own in the one given
rm -rf "$work"
mkdir -p "$work"
# Its output comes through a pipe, which the limit does not touch.
out=$(
    trap '' XFSZ
    ulimit -f 0
    HIVE_FUZZER_DIR=$work exec "$fuzzer" -handle_xfsz=0 -artifact_prefix="$work/" "$seed" 2>&1
)
status=$?
fail() {
    echo "unwritable-hive: $1" >&2
    printf '%s\n' "$out" >&2
    exit 1
}
[ "$status" -eq 2 ] || fail "status $status, not 2"
printf '%s\n' "$out" | grep -q '^hive_fuzzer: cannot write the hive .*/user.reg: File too large$' ||
    fail "no line that says why"
[ "$(printf '%s\n' "$out" | grep -c '^hive_fuzzer:')" -eq 1 ] || fail "more than one line of its own"
! printf '%s\n' "$out" | grep -q -e 'ERROR: libFuzzer' -e 'Sanitizer' -e 'deadly signal' ||
    fail "reported as a crash"
leftovers=$(find "$work" -mindepth 1)
[ -z "$leftovers" ] || fail "left behind: $leftovers"
rm -rf "$work"
echo "unwritable-hive: stopped with the reason, nothing left behind"
