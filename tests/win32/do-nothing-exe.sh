#!/usr/bin/env bash
# Builds an exe that does nothing but imports just what EXE imports, linked
# as the exe is: the yardstick for what Wine loads and spends on a run.
# usage: do-nothing-exe.sh EXE OUT CXX OBJDUMP   (OUT.cpp is written beside OUT)
set -eu
export LC_ALL=C
exe=$1 out=$2 cxx=$3 objdump=$4
# "DLL NAME" for each function imported by name.
imports() {
    "$objdump" -p "$1" | awk -f "$(dirname "$0")/imports.awk" | awk '$2 ~ /^[A-Za-z_]/' | sort
}
# Builds OUT from a main that returns at once and a table of the addresses
# of the functions named.
build() {
    {
        printf '#include <%s>\n' cerrno csignal cstdio cstdlib cstring io.h windows.h
        printf 'extern void *const imported[];\nvoid *const imported[] = {\n'
        [ $# -eq 0 ] || printf '    reinterpret_cast<void *>(&%s),\n' "$@"
        printf '    nullptr};\nint main() { return 0; }\n'
    } >"$out.cpp"
    "$cxx" -Os -static -s -Wl,--subsystem,console:4.0 "$out.cpp" -o "$out"
}
build
# What the start-up code brings is there already; the rest is named.
mapfile -t extra < <(comm -23 <(imports "$exe") <(imports "$out") | awk '{ print $2 }')
build "${extra[@]}"
if ! diff <(imports "$exe") <(imports "$out") >&2; then
    echo "the do-nothing exe's imports (>) differ from $exe's (<)" >&2
    exit 1
fi
