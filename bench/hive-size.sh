#!/usr/bin/env bash
# Prints how long one native run takes on a large synthetic hive, with the
# key near its end, beside `grep -F -c 'Shell Folders'` over the same file,
# the run's peak resident memory, and a bare read of the file in 64 KiB
# blocks (dd), the least any scan of it can take. Sizes in MiB are the
# arguments.
# usage: bench/hive-size.sh [MIB...]   (after the native build; default 50 200)
set -eu
cd "$(dirname "$0")/.."
native=$PWD/build/native/report/shellfolders
[ -x "$native" ] || { echo "build the native preset first: cmake --workflow --preset native" >&2; exit 1; }
[ -x /usr/bin/time ] || { echo "needs GNU time (Debian package time)" >&2; exit 1; }
work=$PWD/build/bench/hive
. bench/median.sh
mkdir -p "$work"
export TMPDIR=$work # where the timer leaves its output

# Sections like Wine's, many of them, then the real key's section.
make_hive() { # MIB FILE
    awk -v mib="$1" 'BEGIN {
        print "WINE REGISTRY Version 2\n;; All keys relative to REGISTRY\\\\User\\\\S-1-5-21-0-0-0-1000\n\n#arch=win32"
        limit = mib * 1048576; n = 0; size = 0
        while (size < limit) {
            s = sprintf("\n[Software\\\\Vendor%d\\\\Product\\\\Settings\\\\Recent Files] 1797939010\n#time=1dd9207cdd92aec\n", n)
            s = s sprintf("\"Path\"=\"C:\\\\Program Files\\\\Vendor%d\\\\Product\\\\bin\"\n\"Count\"=dword:%08x\n", n, n)
            s = s "\"Blob\"=hex:01,02,03,04,05,06,07,08,09,0a,0b,0c,0d,0e,0f,10,11,12,13,14,15,16,17,\\\n  18,19,1a,1b,1c,1d,1e,1f\n"
            printf "%s", s; size += length(s); n++
        }
    }' >"$2"
    sed -n '/^\[Software\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\Explorer\\\\Shell Folders\]/,/^$/p' \
        tests/native/fixtures/fresh-user.reg >>"$2"
    printf '\n[Software\\\\Wine] 1797939010\n"Version"="win7"\n' >>"$2"
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

printf '%8s %10s %11s %6s %10s %11s %13s\n' "hive MiB" "native ms" "grep -F ms" "ratio" \
    "read() ms" "read ratio" "peak RSS KiB"
sizes=("$@")
[ $# -gt 0 ] || sizes=(50 200)
for mib in "${sizes[@]}"; do
    prefix=$work/prefix-$mib
    mkdir -p "$prefix"
    [ -s "$prefix/user.reg" ] || make_hive "$mib" "$prefix/user.reg"
    export WINEPREFIX=$prefix
    report=$("$native")
    grep -q 'Fonts: 			C:\\windows\\Fonts' <<<"$report" || { echo "wrong report on $mib MiB" >&2; exit 1; }
    cat "$prefix/user.reg" >/dev/null # both timed from the page cache
    native_ms=$(median_ms 21 : "$native")
    grep_ms=$(median_ms 21 : grep -F -c 'Shell Folders' "$prefix/user.reg")
    read_ms=$(median_ms 21 : dd if="$prefix/user.reg" of=/dev/null bs=64k status=none)
    rss=$(/usr/bin/time -f %M "$native" 2>&1 >/dev/null)
    printf '%8s %10s %11s %6s %10s %11s %13s\n' "$mib" "$native_ms" "$grep_ms" \
        "$(ratio "$native_ms" "$grep_ms")" "$read_ms" "$(ratio "$read_ms" "$grep_ms")" "$rss"
done
