#!/usr/bin/env bash
# The exe's stack protector, through a probe built as the exe is: each run
# gets a guard of its own, seeded before the first protected frame, and an
# overrun ends the program with a line on standard error and the status
# Windows gives an overrun (0xC0000409, of which Wine passes on the low byte).
# usage: stack-guard.sh PROBE WORK-DIR
set -eu
here=$(cd "$(dirname "$0")" && pwd)
. "$here/wine-env.sh"
. "$here/copy-prefix.sh"
probe=$1 work=$2/stack_guard

export WINEPREFIX=$work/prefix
copy_prefix "$WINEPREFIX"
trap end_server EXIT
start_server
fail=0
# Each case: the arguments, the status, standard output, standard error.
long=$(repeat x 64)
cases=(
    "smash short|0|short|"
    "smash $long|9||shellfolders: stack smashing detected"
)
for case in "${cases[@]}"; do
    IFS='|' read -r arguments status output error <<<"$case"
    got_status=0
    # shellcheck disable=SC2086 # the arguments are words
    $RUN "$probe" $arguments >"$work/out" 2>"$work/err" || got_status=$?
    got_output=$(tr -d '\r' <"$work/out") got_error=$(tr -d '\r' <"$work/err")
    [ "$got_status|$got_output|$got_error" = "$status|$output|$error" ] || {
        echo "probe ${arguments:0:20}: status $got_status, out \"$got_output\", err \"$got_error\";" \
            "want $status, \"$output\", \"$error\""
        fail=1
    }
done
# Two runs: guards that differ, with the low byte zero and the rest not.
guards=()
for run in 1 2; do
    guard=$($RUN "$probe" guard 2>"$work/err" | tr -d '\r') || { echo "guard run $run failed: $(cat "$work/err")"; fail=1; }
    [[ $guard =~ ^[0-9a-f]{6}00$ && $guard != 00000000 ]] || { echo "guard of run $run: \"$guard\""; fail=1; }
    guards+=("$guard")
done
echo "guards: ${guards[*]}"
[ "${guards[0]}" != "${guards[1]}" ] || { echo "two runs got the same guard"; fail=1; }
exit $fail
