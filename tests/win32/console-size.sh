#!/usr/bin/env bash
# console-screen.py gives its terminal the size of its screen before the
# command can start: commands started many at a time on one CPU (as on a
# busy machine, where a child can run before its parent goes on) each read
# 300 rows and 400 columns.
# usage: console-size.sh CONSOLE-SCREEN-PY
set -eu
screen=$1
cpu=$(taskset -pc $$ | sed 's/.*: *//; s/[,-].*//') # the first this test may use
count=20 # with the size set after the fork, about a third read 0 0 here
sizes=$(for _ in $(seq $count); do taskset -c "$cpu" python3 "$screen" stty size & done; wait)
wrong=$(grep -vcx '300 400' <<<"$sizes" || true)
[ "$wrong" -eq 0 ] || { echo "FAIL: $wrong of $count commands read another size:"; sort <<<"$sizes" | uniq -c; exit 1; }
echo "ok: $count commands read 300 rows and 400 columns"
