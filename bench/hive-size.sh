#!/usr/bin/env bash
# Prints the processor time of one native run on large synthetic hives of
# several shapes, beside a bare read of the same file in 64 KiB blocks (dd),
# the run's ratio to that read (the median of the ratios of runs made side
# by side, as the machine's load comes and goes) and the peak resident
# memory of each. The shapes:
#   plain      many small keys, the Shell Folders key last (as large real files are)
#   hex-line   one hex: value of the whole size, on one line, inside the key
#   hex-lines  one hex: value inside the key, continued over many lines as Wine wraps it
#   string     one string value of the whole size inside the key
#   sections   the key written in one section for every 100 bytes or so
#   values     the key holding 200,000 other values before its own
#   near       300,000 keys below the key, whose names begin as the key's
#   links      the key reached through a chain of 32 links, after plain keys
#   crlf       the plain shape with CR LF line ends
#   comments   a million comment lines before the key
# Sizes in MiB are the arguments; each -n adds another build of the native
# program, timed beside this checkout's (say, one built from an older
# commit); -r sets the rounds (11). Every run's report must be the key's own,
# whole and right.
# usage: bench/hive-size.sh [-n NATIVE]... [-r ROUNDS] [MIB...]   (after the native build; default 48)
set -eu
cd "$(dirname "$0")/.."
natives=("$PWD/build/native/report/shellfolders")
rounds=11
while getopts n:r: opt; do
    case $opt in
    n) natives+=("$(realpath "$OPTARG")") ;;
    r) rounds=$OPTARG ;;
    *) echo "usage: bench/hive-size.sh [-n NATIVE]... [-r ROUNDS] [MIB...]" >&2; exit 2 ;;
    esac
done
shift $((OPTIND - 1))
for native in "${natives[@]}"; do
    [ -x "$native" ] || { echo "no program at $native (build the native preset first: cmake --workflow --preset native)" >&2; exit 1; }
done
[ -x /usr/bin/time ] || { echo "needs GNU time (Debian package time)" >&2; exit 1; }
work=$PWD/build/bench/hive
mkdir -p "$work"
fixture=tests/native/fixtures/fresh-user.reg
key='[Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders]'
at=$(grep -nF "$key" "$fixture" | cut -d: -f1) # the key's line, then its #time line
# The fixture up to the key's #time line; the rest of it; the rest of its
# section, and the file after that.
fixture_head() { sed -n "1,$((at + 1))p" "$fixture"; }
fixture_tail() { sed -n "$((at + 2)),\$p" "$fixture"; }
section_tail() { fixture_tail | sed -n '1,/^$/p'; }
after_section() { fixture_tail | sed '1,/^$/d'; }

# Sections like Wine's, about BYTES of them.
plain_keys() {
    awk -v limit="$1" 'BEGIN {
        n = 0; size = 0
        while (size < limit) {
            s = sprintf("\n[Software\\\\Vendor%d\\\\Product\\\\Settings\\\\Recent Files] 1797939010\n#time=1dd9207cdd92aec\n", n)
            s = s sprintf("\"Path\"=\"C:\\\\Program Files\\\\Vendor%d\\\\Product\\\\bin\"\n\"Count\"=dword:%08x\n", n, n)
            s = s "\"Blob\"=hex:01,02,03,04,05,06,07,08,09,0a,0b,0c,0d,0e,0f,10,11,12,13,14,15,16,17,\\\n  18,19,1a,1b,1c,1d,1e,1f\n"
            printf "%s", s; size += length(s); n++
        }
    }'
}
# Many sections, then the real key's section.
make_plain() { # BYTES
    printf 'WINE REGISTRY Version 2\n;; All keys relative to REGISTRY\\\\User\\\\S-1-5-21-0-0-0-1000\n\n#arch=win32\n'
    plain_keys "$1"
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

# 200,000 values first in the key, then its own.
make_values() {
    fixture_head
    awk -v limit="$1" 'BEGIN {
        pad = sprintf("%*s", limit / 200000 - 40, ""); gsub(/ /, "x", pad)
        for (n = 0; n < 200000; n++)
            printf "\"Other%06d\"=\"C:\\\\%s\"\n", n, pad
    }'
    fixture_tail
}
# 300,000 keys below the key, after its section.
make_near() {
    fixture_head
    section_tail
    KEY=${key%]} awk -v limit="$1" 'BEGIN {
        pad = sprintf("%*s", limit / 300000 - 110, ""); gsub(/ /, "x", pad)
        for (n = 0; n < 300000; n++)
            printf "%s\\\\Sub%06d] 1797939010\n\"P\"=\"%s\"\n\n", ENVIRON["KEY"], n, pad
    }'
    after_section
}
# A registry link's section: key stands for target (a path below the user's
# registry), as Wine writes one.
link_section() { # KEY TARGET
    printf '\n[%s] 1797939010\n#link\n"SymbolicLinkValue"=hex(6):' "$1"
    printf '%s' "\\Registry\\User\\S-1-5-21-0-0-0-1000\\$2" |
        od -An -v -tx1 | tr -s ' \n' ' ' | sed 's/^ //; s/ $//; s/ /,00,/g; s/$/,00\n/'
}
# Plain keys, then the key as a link to a link, 32 links in all, the last to
# Software\Real, which holds the key's values.
make_links() {
    sed -n "1,$((at - 1))p" "$fixture"
    plain_keys "$1"
    link_section "${key:1:${#key}-2}" 'Software\Chain01'
    for n in $(seq 1 30); do
        link_section "$(printf 'Software\\\\Chain%02d' "$n")" "$(printf 'Software\\Chain%02d' $((n + 1)))"
    done
    link_section 'Software\\Chain31' 'Software\Real'
    printf '\n[Software\\\\Real] 1797939010\n'
    section_tail
    after_section
}
make_crlf() { make_plain "$1" | sed 's/$/\r/'; }
# A million comment lines before the key.
make_comments() {
    sed -n "1,$((at - 1))p" "$fixture"
    awk -v limit="$1" 'BEGIN {
        pad = sprintf("%*s", limit / 1000000 - 2, ""); gsub(/ /, "c", pad)
        for (n = 0; n < 1000000; n++)
            print ";" pad
    }'
    sed -n "$at,\$p" "$fixture"
}

expected=$work/expected.out
mkdir -p "$work/fixture"
cp "$fixture" "$work/fixture/user.reg"
WINEPREFIX=$work/fixture "${natives[0]}" >"$expected"

sizes=("$@")
[ $# -gt 0 ] || sizes=(48)
printf '%-9s %4s %-26s %9s %9s %7s %9s %9s\n' shape MiB build "cpu ms" "read ms" "/read" \
    "peak KiB" "read KiB"
for mib in "${sizes[@]}"; do
    for shape in plain hex-line hex-lines string sections values near links crlf comments; do
        prefix=$work/$shape-$mib
        mkdir -p "$prefix"
        if ! [ -s "$prefix/user.reg" ]; then
            # Written out in large blocks, so that the page cache holds it as
            # it holds a file read back from the disk.
            "make_${shape//-/_}" $((mib * 1048576)) | dd of="$prefix/user.reg" bs=1M iflag=fullblock status=none
        fi
        export WINEPREFIX=$prefix
        cat "$prefix/user.reg" >/dev/null # all timed from the page cache
        args=(dd if="$prefix/user.reg" of=/dev/null bs=64k status=none)
        for native in "${natives[@]}"; do
            cmp -s "$expected" <("$native") || { echo "$native: wrong report on $shape $mib MiB" >&2; exit 1; }
            args+=(-- "$native")
        done
        mapfile -t times < <(python3 bench/cpu-pairs.py "$rounds" "${args[@]}")
        read_kib=$(/usr/bin/time -f %M dd if="$prefix/user.reg" of=/dev/null bs=64k status=none 2>&1)
        for i in "${!natives[@]}"; do
            native=${natives[$i]}
            read -r native_ms ratio <<<"${times[$((i + 1))]}"
            rss=$(/usr/bin/time -f %M "$native" 2>&1 >/dev/null)
            build=${native#"$PWD"/}
            build=${build%/report/shellfolders}
            [ ${#build} -le 26 ] || build=${build: -26}
            printf '%-9s %4s %-26s %9s %9s %7s %9s %9s\n' "$shape" "$mib" "$build" \
                "$native_ms" "${times[0]% *}" "$ratio" "$rss" "$read_kib"
        done
    done
done
