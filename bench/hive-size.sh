#!/usr/bin/env bash
# Prints how long one native run takes on large synthetic hives of several
# shapes, beside `grep -F -c 'Shell Folders'` over the same file, a bare read
# of the file in 64 KiB blocks (dd), the least any scan of it can take, the
# run's ratio to that read, and the run's peak resident memory. The shapes:
#   plain      many small keys, the Shell Folders key last (as large real files are)
#   hex-line   one hex: value of the whole size, on one line, inside the key
#   hex-lines  one hex: value inside the key, continued over many lines as Wine wraps it
#   string     one string value of the whole size inside the key
#   sections   the key written in one section for every 100 bytes or so
# Sizes in MiB are the arguments; each -n adds another build of the native
# program, timed beside this checkout's (say, one built from an older commit).
# Every run's report must be the key's own, whole and right.
# usage: bench/hive-size.sh [-n NATIVE]... [MIB...]   (after the native build; default 48)
set -eu
cd "$(dirname "$0")/.."
natives=("$PWD/build/native/report/shellfolders")
while getopts n: opt; do
    case $opt in
    n) natives+=("$(realpath "$OPTARG")") ;;
    *) echo "usage: bench/hive-size.sh [-n NATIVE]... [MIB...]" >&2; exit 2 ;;
    esac
done
shift $((OPTIND - 1))
for native in "${natives[@]}"; do
    [ -x "$native" ] || { echo "no program at $native (build the native preset first: cmake --workflow --preset native)" >&2; exit 1; }
done
[ -x /usr/bin/time ] || { echo "needs GNU time (Debian package time)" >&2; exit 1; }
work=$PWD/build/bench/hive
. bench/median.sh
mkdir -p "$work"
export TMPDIR=$work # where the timer leaves its output
fixture=tests/native/fixtures/fresh-user.reg
key='[Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders]'
at=$(grep -nF "$key" "$fixture" | cut -d: -f1) # the key's line, then its #time line
# The fixture up to the key's #time line; the rest of it; the rest of its
# section, and the file after that.
fixture_head() { sed -n "1,$((at + 1))p" "$fixture"; }
fixture_tail() { sed -n "$((at + 2)),\$p" "$fixture"; }
section_tail() { fixture_tail | sed -n '1,/^$/p'; }
after_section() { fixture_tail | sed '1,/^$/d'; }

# Sections like Wine's, many of them, then the real key's section.
make_plain() { # BYTES
    awk -v limit="$1" 'BEGIN {
        print "WINE REGISTRY Version 2\n;; All keys relative to REGISTRY\\\\User\\\\S-1-5-21-0-0-0-1000\n\n#arch=win32"
        n = 0; size = 0
        while (size < limit) {
            s = sprintf("\n[Software\\\\Vendor%d\\\\Product\\\\Settings\\\\Recent Files] 1797939010\n#time=1dd9207cdd92aec\n", n)
            s = s sprintf("\"Path\"=\"C:\\\\Program Files\\\\Vendor%d\\\\Product\\\\bin\"\n\"Count\"=dword:%08x\n", n, n)
            s = s "\"Blob\"=hex:01,02,03,04,05,06,07,08,09,0a,0b,0c,0d,0e,0f,10,11,12,13,14,15,16,17,\\\n  18,19,1a,1b,1c,1d,1e,1f\n"
            printf "%s", s; size += length(s); n++
        }
    }'
    sed -n "$at,\$p" "$fixture" | sed -n '1,/^$/p'
    printf '\n[Software\\\\Wine] 1797939010\n"Version"="win7"\n'
}
# One value of about BYTES bytes of data text, first in the key (whole
# groups of the text repeated, so that the data stays well-formed).
make_hex_line() {
    fixture_head
    printf '"Blob"=hex:'
    yes '01,02,03,04,05,06,07,08,09,0a,0b,0c,0d,0e,0f,10,11,12,13,14,15,16,17,18,19,' |
        tr -d '\n' | head -c $(($1 / 75 * 75))
    printf '1a\n'
    fixture_tail
}
make_hex_lines() {
    fixture_head
    printf '"Blob"=hex:00,01,02,03,04,05,06,07,08,09,0a,0b,0c,0d,0e,0f,10,11,12,\\\n'
    yes "  01,02,03,04,05,06,07,08,09,0a,0b,0c,0d,0e,0f,10,11,12,13,14,15,16,17,18,19,\\" |
        head -n "$(($1 / 80))"
    printf '  1a\n'
    fixture_tail
}
make_string() {
    fixture_head
    printf '"Blob"="'
    yes 'C:\\Program Files\\Vendor\\Product\\bin;' | tr -d '\n' | head -c $(($1 / 40 * 40))
    printf '"\n'
    fixture_tail
}
# The key's own section first, then sections of it holding one small value each.
make_sections() {
    fixture_head
    section_tail
    KEY=$key awk -v limit="$1" 'BEGIN {
        for (n = 0; size < limit; n++) {
            s = sprintf("%s\n\"Pad\"=dword:%08x\n\n", ENVIRON["KEY"], n)
            printf "%s", s; size += length(s)
        }
    }'
    after_section
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
# Runs: 21, or 5 for a program that takes more than half a second.
runs_for() {
    local ms
    ms=$(median_ms 1 : "$@")
    [ "${ms%.*}" -gt 500 ] && echo 5 || echo 21
}

expected=$work/expected.out
mkdir -p "$work/fixture"
cp "$fixture" "$work/fixture/user.reg"
WINEPREFIX=$work/fixture "${natives[0]}" >"$expected"

sizes=("$@")
[ $# -gt 0 ] || sizes=(48)
printf '%-9s %4s %-22s %10s %11s %6s %10s %11s %11s %13s\n' shape MiB build "native ms" \
    "grep -F ms" ratio "read() ms" "read ratio" "native/read" "peak RSS KiB"
for mib in "${sizes[@]}"; do
    for shape in plain hex-line hex-lines string sections; do
        prefix=$work/$shape-$mib
        mkdir -p "$prefix"
        [ -s "$prefix/user.reg" ] || "make_${shape//-/_}" $((mib * 1048576)) >"$prefix/user.reg"
        export WINEPREFIX=$prefix
        cat "$prefix/user.reg" >/dev/null # all timed from the page cache
        grep_ms=$(median_ms 21 : grep -F -c 'Shell Folders' "$prefix/user.reg")
        read_ms=$(median_ms 21 : dd if="$prefix/user.reg" of=/dev/null bs=64k status=none)
        for native in "${natives[@]}"; do
            cmp -s "$expected" <("$native") || { echo "$native: wrong report on $shape $mib MiB" >&2; exit 1; }
            native_ms=$(median_ms "$(runs_for "$native")" : "$native")
            rss=$(/usr/bin/time -f %M "$native" 2>&1 >/dev/null)
            build=${native#"$PWD"/}
            printf '%-9s %4s %-22s %10s %11s %6s %10s %11s %11s %13s\n' "$shape" "$mib" "${build:0:22}" \
                "$native_ms" "$grep_ms" "$(ratio "$native_ms" "$grep_ms")" "$read_ms" \
                "$(ratio "$read_ms" "$grep_ms")" "$(ratio "$native_ms" "$read_ms")" "$rss"
        done
    done
done
