#!/usr/bin/env bash
# Runs the exe under Wine in a prefix of its own and compares its whole
# output, CR LF line ends included, with the expected report.
# usage: run-case.sh CASE EXE WORK-DIR
set -eu
here=$(cd "$(dirname "$0")" && pwd)
. "$here/wine-env.sh"
. "$here/copy-prefix.sh"
. "$here/cases.sh"
. "$here/expect-report.sh"
name=$1 exe=$2 work=$3/$name

export WINEPREFIX=$work/prefix
copy_prefix "$WINEPREFIX"
# One server for the whole case, so that a change made here stays for the run.
start_server
trap end_server EXIT

args=()
prepare_case "$name"

sed -e "s/@USER@/$(id -un)/g" -e 's/$/\r/' "$here/../expected/$name.txt" >"$work/expected"
fail=0
expect_report "$work/expected" "$name.txt" "$exe" "${args[@]}"
exit $fail
