#!/usr/bin/env bash
# Prints the median time of one run of shellfolders.exe under Wine beside that
# of a console exe that does nothing, on the same prefix: with a cold Wine
# (no server running) and with a warm one (server kept alive).
# usage: bench/wine-run-time.sh [EXE]   (after the win32 build)
set -eu
cd "$(dirname "$0")/.."
. tests/win32/wine-env.sh
. tests/win32/copy-prefix.sh
. bench/median.sh
exe=$(realpath "${1:-build/win32/report/shellfolders.exe}")
work=build/bench/wine
mkdir -p "$work"
export WINEPREFIX=$PWD/$work/prefix
bash tests/win32/prepare-prefix.sh
copy_prefix "$WINEPREFIX"
printf 'int main() { return 0; }\n' >"$work/nothing.cpp"
i686-w64-mingw32-g++ -Os -static -s -Wl,--subsystem,console:4.0 "$work/nothing.cpp" -o "$work/nothing.exe"

stop_server() { $WINESERVER -k 2>/dev/null || true; sleep 0.2; }
keep_server() { :; }

echo "exe: $exe ($(stat -c %s "$exe") bytes)"
printf 'cold Wine, median of 9:   shellfolders.exe %s ms, do-nothing exe %s ms\n' \
    "$(median_ms 9 stop_server $RUN "$exe")" "$(median_ms 9 stop_server $RUN "$work/nothing.exe")"
stop_server
$WINESERVER -p  # a server of its own that lingers for the whole run
printf 'warm Wine, median of 31:  shellfolders.exe %s ms, do-nothing exe %s ms\n' \
    "$(median_ms 31 keep_server $RUN "$exe")" "$(median_ms 31 keep_server $RUN "$work/nothing.exe")"
end_server
