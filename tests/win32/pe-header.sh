#!/usr/bin/env bash
# The exe is what a Windows user can copy and run: a PE32 console program for
# subsystem 4.0 that needs only Windows' own DLLs, stays small, and has the
# protections Windows expects: ASLR, DEP, SEH (from the header's flags, and
# from pesec where it is installed) and stack cookies.
# usage: pe-header.sh EXE OBJDUMP [PESEC]
set -eu
export LC_ALL=C # objdump translates the headings we look for
exe=$1 objdump=$2 pesec=${3-}
headers=$("$objdump" -p "$exe")
fail=0
expect() {
    grep -q -E "$1" <<<"$headers" || { echo "missing in the PE header: $1"; fail=1; }
}
expect '^Magic[[:space:]]+010b[[:space:]]+\(PE32\)'
expect '^Subsystem[[:space:]]+00000003[[:space:]]+\(Windows CUI\)'
expect '^MajorSubsystemVersion[[:space:]]+4$'
expect '^MinorSubsystemVersion[[:space:]]+0$'

dlls=$(sed -n 's/^[[:space:]]*DLL Name: //p' <<<"$headers" | sort | tr '\n' ' ')
[ "$dlls" = "ADVAPI32.dll KERNEL32.dll msvcrt.dll " ] || { echo "imports DLLs: $dlls"; fail=1; }
# From ADVAPI32 the three registry calls alone: the stack protector's guard
# is seeded without the crypto provider, which under Wine loads a dozen DLLs.
advapi32=$(awk -f "$(dirname "$0")/imports.awk" <<<"$headers" | awk '$1 == "ADVAPI32.dll" { print $2 }' |
    sort | tr '\n' ' ')
[ "$advapi32" = "RegCloseKey RegOpenKeyExA RegQueryValueExA " ] || {
    echo "imports from ADVAPI32.dll: $advapi32"; fail=1; }

size=$(stat -c %s "$exe")
echo "size: $size bytes"
[ "$size" -le 32768 ] || { echo "larger than 32 KiB"; fail=1; }
sections=$("$objdump" -h "$exe")
! grep -q -E '\.debug|\.symtab' <<<"$sections" || { echo "not stripped"; fail=1; }

# ASLR and DEP are flags of the header; SEH is there unless NO_SEH is set.
flags=$((16#$(sed -n 's/^DllCharacteristics[[:space:]]*//p' <<<"$headers")))
(( flags & 0x40 )) || { echo "no ASLR: DllCharacteristics lacks DYNAMIC_BASE"; fail=1; }
(( flags & 0x100 )) || { echo "no DEP: DllCharacteristics lacks NX_COMPAT"; fail=1; }
(( !(flags & 0x400) )) || { echo "no SEH: DllCharacteristics has NO_SEH"; fail=1; }
if [ -n "$pesec" ]; then
    security=$("$pesec" "$exe")
    echo "$security"
    declare -A verdict=()
    while IFS=: read -r name value; do
        verdict[$name]=${value//[[:space:]]/}
    done <<<"$security"
    for protection in ASLR DEP/NX SEH; do
        [ "${verdict[$protection]-}" = yes ] ||
            { echo "pesec: $protection: ${verdict[$protection]-not told}"; fail=1; }
    done
fi
# pesec's stack cookie verdict is a guess: whether the bytes of one MSVC
# prologue occur in order anywhere in the file, so code that moves by a few
# bytes turns it. The stack protector's own handler (stack_guard/), linked
# in only where protected code calls it, says it plainly.
strings=$(strings -a "$exe")
grep -q -x -F 'shellfolders: stack smashing detected' <<<"$strings" ||
    { echo "no stack protector's handler in the exe"; fail=1; }
exit $fail
