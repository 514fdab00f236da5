#!/usr/bin/env bash
# tools/run names the prefix that the installed Wine will use, and refuses
# one Wine would refuse before it builds anything, one case a row. A copy of
# it runs in a scratch checkout whose tools/setup does nothing, with cmake
# and wine of ours on PATH (and, where a case asks, Debian's wine32 launcher
# beside wine): cmake says it was called, wine says it ran.
# usage: run-prefix.sh TOOLS-RUN WORK-DIR
set -eu
script=$1
mkdir -p "$2"
work=$(cd "$2" && pwd -P)
checkout=$work/checkout bin=$work/bin
trap 'rm -rf "$checkout" "$bin" "$work/out" "$work/err"' EXIT
home_of_user=$(getent passwd "$(id -u)" | cut -d: -f6)

fresh_tree() { # LAUNCHERS: the commands beside wine
    rm -rf "$checkout" "$bin"
    mkdir -p "$checkout/tools" "$bin"
    cp "$script" "$checkout/tools/run"
    printf '#!/bin/sh\nexit 0\n' >"$checkout/tools/setup"
    printf '#!/bin/sh\necho cmake >>"%s/out"\n' "$work" >"$bin/cmake"
    printf '#!/bin/sh\necho wine ran >>"%s/out"\n' "$work" >"$bin/wine"
    for launcher in "$@"; do printf '#!/bin/sh\n' >"$bin/$launcher"; done
    chmod +x "$checkout/tools/run" "$checkout/tools/setup" "$bin"/*
}

# CASE -> the launchers beside wine, the environment, the status, and the
# prefix told (a run) or the message (a refusal, with nothing built).
row() {
    launchers=() env=(-u WINEPREFIX HOME=/home/a)
    case $1 in
    prefix_as_set) env=(WINEPREFIX=/p/pfx HOME=/home/a) status=0 says=/p/pfx ;;
    prefix_trailing_slashes) env=(WINEPREFIX=/p/pfx// HOME=/home/a) status=0 says=/p/pfx ;;
    home_default) status=0 says=/home/a/.wine ;;
    home_unset) env=(-u WINEPREFIX -u HOME) status=0 says=${home_of_user%/}/.wine ;;
    launcher_wine32) launchers=(wine32) status=0 says=/home/a/.wine32 ;;
    launcher_wine32_empty_prefix) launchers=(wine32) env=(WINEPREFIX= HOME=/home/a) status=0 says=/home/a/.wine32 ;;
    launcher_both) launchers=(wine32 wine64) status=0 says=/home/a/.wine ;;
    prefix_relative) env=(WINEPREFIX=rel HOME=/home/a) status=1
        says="tools/run: invalid directory 'rel' in WINEPREFIX: not an absolute path" ;;
    prefix_empty) env=(WINEPREFIX= HOME=/home/a) status=1
        says="tools/run: invalid directory '' in WINEPREFIX: not an absolute path" ;;
    home_relative) env=(-u WINEPREFIX HOME=rel) status=1
        says="tools/run: the home directory 'rel' is not an absolute path" ;;
    esac
}
cases='prefix_as_set prefix_trailing_slashes home_default home_unset launcher_wine32
    launcher_wine32_empty_prefix launcher_both prefix_relative prefix_empty home_relative'

fail=0
for name in $cases; do
    row "$name"
    fresh_tree "${launchers[@]}"
    rm -f "$work/out"
    got=0
    env "${env[@]}" PATH="$bin:$PATH" "$checkout/tools/run" </dev/null >/dev/null 2>"$work/err" || got=$?
    ran=$(cat "$work/out" 2>/dev/null || true)
    if [ "$got" != "$status" ]; then
        echo "FAIL $name: exit status $got, not $status:"; cat "$work/err"; fail=1
    elif [ "$status" = 0 ] && ! grep -qxF "tools/run: running build/win32/report/shellfolders.exe under Wine, in the prefix $says" "$work/err"; then
        echo "FAIL $name: the prefix told is not $says:"; cat "$work/err"; fail=1
    elif [ "$status" != 0 ] && { [ "$(cat "$work/err")" != "$says" ] || [ -n "$ran" ]; }; then
        echo "FAIL $name: not refused with '$says' before building:"; cat "$work/err"; echo "$ran"; fail=1
    else
        echo "ok $name: exit status $got: $(tail -1 "$work/err")"
    fi
done
exit $fail
