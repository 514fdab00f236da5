#!/usr/bin/env bash
# The exe under Wine with standard output that takes nothing: a reader that
# has gone is no failure, any other write that fails is told in one line on
# standard error, with status 1. A row each: where standard output goes, the
# exit status, and standard error without its CR LF.
# usage: failed-write.sh EXE WORK-DIR
set -eu
here=$(cd "$(dirname "$0")" && pwd)
. "$here/wine-env.sh"
. "$here/copy-prefix.sh"
exe=$1 work=$2/failed-write

export WINEPREFIX=$work/prefix
copy_prefix "$WINEPREFIX"
start_server
trap end_server EXIT

# Opens fd 4 on a pipe whose reader has gone before the first write: a named
# pipe opened both ways on fd 3, then for writing on fd 4, then fd 3 closed.
open_broken_pipe() {
    rm -f "$work/fifo"
    mkfifo "$work/fifo"
    exec 3<>"$work/fifo"
    exec 4>"$work/fifo"
    exec 3<&-
    rm "$work/fifo"
}

fail=0
check() {
    local name=$1 want_status=$2 want_err=$3 status=0
    case $name in
    full_device) $RUN "$exe" >/dev/full 2>"$work/stderr" || status=$? ;;
    broken_pipe) open_broken_pipe; $RUN "$exe" >&4 2>"$work/stderr" || status=$?; exec 4>&- ;;
    esac
    [ "$status" -eq "$want_status" ] || { echo "$name: exit status $status, not $want_status"; fail=1; }
    if [ -z "$want_err" ]; then
        [ ! -s "$work/stderr" ] || { echo "$name: standard error is not empty:"; cat -A "$work/stderr"; fail=1; }
    else
        cmp -s <(printf '%s\r\n' "$want_err") "$work/stderr" ||
            { echo "$name: standard error is not '$want_err' and CR LF:"; cat -A "$work/stderr"; fail=1; }
    fi
}

check full_device 1 'shellfolders: write error: No space left on device'
check broken_pipe 0 ''
exit $fail
