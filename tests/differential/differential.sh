#!/usr/bin/env bash
# The native program and the exe under Wine, on one prefix whose values were
# set by Wine itself, print the same report (CR removed). Wine's narrow
# strings are in the code page of the locale it is given (wine-env.sh gives
# C.UTF-8, so 1252) and ours are UTF-8, so the non_ascii case converts Wine's
# output before comparing; the ascii case compares bytes as they are.
# usage: differential.sh ascii|non_ascii NATIVE EXE WORK-DIR
set -eu
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../win32/wine-env.sh"
. "$here/../win32/copy-prefix.sh"
. "$here/compare-reports.sh"
mode=$1 native=$2 exe=$3 work=$4/differential-$1
export WINEPREFIX=$work/prefix
bash "$here/../win32/prepare-prefix.sh"
copy_prefix "$WINEPREFIX"
start_server
trap end_server EXIT

case $mode in
ascii)
    reg add "$key" /v Cache /t REG_MULTI_SZ /d 'one\0two' /f
    reg add "$key" /v Cookies /t REG_DWORD /d 0x41424344 /f
    reg add "$key" /v Favorites /t REG_BINARY /d 433a5c78 /f
    reg add "$key" /v Fonts /d 'a "quoted" \\ [x] tab	end %PATH% \' /f
    reg add "$key" /v History /t REG_QWORD /d 0x4142434445464748 /f
    reg add "$key" /v NetHood /t REG_NONE /d 41 /f
    reg add "$key" /v Personal /t REG_SZ /d '' /f
    reg add "$key" /v SendTo /t REG_EXPAND_SZ /d '%USERPROFILE%\SendTo' /f
    reg add "$key" /v 'Start Menu' /d "C:\\$(repeat m 252)" /f
    reg add "$key" /v Recent /d "C:\\$(repeat r 253)" /f
    reg add "$key" /v Programs /t REG_BINARY /d "$(repeat 70 256)" /f
    reg add "$key" /v Startup /t REG_BINARY /d "$(repeat 73 100)00$(repeat 74 20)" /f
    ;;
non_ascii)
    reg add "$key" /v Cache /d 'C:\Users\Jürgen\Café' /f
    reg add "$key" /v Fonts /t REG_EXPAND_SZ /d '%WINDIR%\Schriftarten ßäöü' /f
    reg add "$key" /v Personal /d 'D:\Données\Éléments «Ÿ» €' /f
    ;;
*)
    echo "no such case: $mode" >&2
    exit 1
    ;;
esac

$RUN "$exe" >"$work/wine.out"
stop_server # it writes user.reg back as it ends
"$native" >"$work/native.out"

compare_reports "$work/wine.out" "$work/native.out" "$mode" cat
