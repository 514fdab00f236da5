#!/usr/bin/env bash
# Prints the median time of one run of each exe under Wine beside that of a
# console exe that does nothing but has the same imports, on the same
# prefix: wall time with a cold Wine (no server running), wall and processor
# time with a warm one (server kept alive). The runs of all of them are
# interleaved, so that several builds (say, one of an older commit) compare
# in one sitting.
# usage: bench/wine-run-time.sh [EXE...]   (after the win32 build)
#        COLD_ROUNDS and WARM_ROUNDS say how many rounds (41 and 201 unless told; 0 leaves one out)
set -eu
cd "$(dirname "$0")/.."
. tests/win32/wine-env.sh
. tests/win32/copy-prefix.sh
[ $# -gt 0 ] || set -- build/win32/report/shellfolders.exe
work=$PWD/build/bench/wine
mkdir -p "$work"
export WINEPREFIX=$work/prefix
bash tests/win32/prepare-prefix.sh
copy_prefix "$WINEPREFIX"

pairs=()
for ((i = 1; i <= $#; i++)); do
    exe=$(realpath "${!i}")
    # Each under a name of its own, so that a run's DLL list names it.
    cp "$exe" "$work/exe$i-$(basename "$exe")"
    bash tests/win32/do-nothing-exe.sh "$exe" "$work/nothing$i.exe" i686-w64-mingw32-g++ i686-w64-mingw32-objdump
    pairs+=("$work/exe$i-$(basename "$exe")=$work/nothing$i.exe")
    echo "exe$i: $exe ($(stat -c %s "$exe") bytes); nothing$i.exe: the same imports"
done
echo "load: $(cut -d ' ' -f 1-3 /proc/loadavg)"
export RUN WINESERVER OUTPUT=$work/output
trap remove_server_folder EXIT
python3 bench/paired_runs.py "${COLD_ROUNDS:-41}" "${WARM_ROUNDS:-201}" "${pairs[@]}"
