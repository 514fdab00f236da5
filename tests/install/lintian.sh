#!/usr/bin/env bash
# lintian, as Debian checks its own packages, finds nothing in the package, at
# any level, pedantic included; what it would rightly call a fault but is
# meant is overridden in the package itself, each override with its reason.
# usage: lintian.sh DEB WORK-DIR
set -eu
deb=$1 work=$2
rm -rf "$work/tmp" "$work/errors.txt" # its own, and nothing else there
mkdir -p "$work/tmp"
# lintian leaves a file of its own (mldbm-elf-*) in TMPDIR: so a folder here.
# It cannot read back what it unpacks below a TMPDIR whose path has a letter
# beyond ASCII (Path::Tiny: "Error open (<)"), so the folder is reached
# through one of this shell's file descriptors: /proc/PID/fd/N is ASCII,
# whatever the checkout's path has.
exec {tmp_fd}<"$work/tmp"
status=0
report=$(TMPDIR=/proc/$$/fd/$tmp_fd LC_ALL=C.UTF-8 lintian --pedantic -I --fail-on error,warning,info,pedantic \
    "$deb" 2>"$work/errors.txt") || status=$?
exec {tmp_fd}<&-
rm -rf "$work/tmp"
# Its report, whole, is standard output; standard error holds its own notes
# (such as that it runs as root), shown only when it fails.
[ -n "$report" ] || [ "$status" -ne 0 ] || exit 0
echo "lintian finds (status $status):"
printf '%s\n' "$report"
cat "$work/errors.txt"
exit 1
