#!/usr/bin/env bash
# Under Wine the exe loads just the DLLs that an exe doing nothing, with the
# same imports, loads: nothing in it pulls in more at run time.
# usage: loaded-dlls.sh EXE WORK-DIR CXX OBJDUMP
set -eu
here=$(cd "$(dirname "$0")" && pwd)
. "$here/wine-env.sh"
. "$here/copy-prefix.sh"
exe=$1 work=$2/loaded_dlls cxx=$3 objdump=$4

export WINEPREFIX=$work/prefix
copy_prefix "$WINEPREFIX"
bash "$here/do-nothing-exe.sh" "$exe" "$work/nothing.exe" "$cxx" "$objdump"
trap end_server EXIT
start_server
# The DLLs that the process of EXE loads, by name; the prefix's own
# processes, starting beside it, trace into the same stream.
loaded_dlls() {
    WINEDEBUG=+loaddll $RUN "$1" 2>"$work/trace" >/dev/null
    local thread
    thread=$(grep -F -m 1 "\\\\$(basename "$1")\" at " "$work/trace" | cut -d : -f 1)
    [ -n "$thread" ] || { echo "no load of $1 traced" >&2; return 1; }
    sed -n "s/^$thread:trace:loaddll:.* Loaded L\"[^\"]*\\\\\\([^\"\\\\]*\\)\" at .*/\\1/p" "$work/trace" |
        tr '[:upper:]' '[:lower:]' | grep -v -x -F "$(basename "$1" | tr '[:upper:]' '[:lower:]')" | sort
}
exe_dlls=$(loaded_dlls "$exe" | paste -s -d ' ')
nothing_dlls=$(loaded_dlls "$work/nothing.exe" | paste -s -d ' ')
echo "the exe loads: $exe_dlls"
echo "a do-nothing exe loads: $nothing_dlls"
[ "$exe_dlls" = "$nothing_dlls" ]
