#!/usr/bin/env bash
# Random hand edits of user.reg beside the fixed ones: ROUNDS rounds of
# run-hand-edit.sh, each with the sections and links that random-hand-edit.py
# makes from the round's seed. The seed is fixed unless
# SHELLFOLDERS_RANDOM_SEED sets another (and SHELLFOLDERS_RANDOM_ROUNDS more
# rounds), for longer runs; a failing round prints its edit, how the reports
# differ, and the command that runs it again.
# usage: random-hand-edits.sh ROUNDS NATIVE EXE WORK-DIR
set -eu
here=$(cd "$(dirname "$0")" && pwd)
rounds=${SHELLFOLDERS_RANDOM_ROUNDS:-$1} native=$2 exe=$3 work=$4
seed=${SHELLFOLDERS_RANDOM_SEED:-1}
failed=0
for ((round = 0; round < rounds; round++)); do
    name=random_${seed}_$round
    log=$work/hand-edit-$name.log
    mkdir -p "$work"
    if ! bash "$here/run-hand-edit.sh" "$name" "$native" "$exe" "$work" >"$log" 2>&1; then
        failed=$((failed + 1))
        echo "round $round failed (its edit, appended to user.reg, then the reports):"
        cat "$log"
        echo "again: bash $here/run-hand-edit.sh $name NATIVE EXE WORK-DIR"
    fi
done
echo "$((rounds - failed)) of $rounds rounds (seed $seed) the same as Wine"
[ "$failed" -eq 0 ]
