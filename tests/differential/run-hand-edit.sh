#!/usr/bin/env bash
# One hand edit of user.reg (a row of hand-edits.sh) in a copy of the prepared
# prefix: the native program reads the file as edited, before any Wine has
# rewritten it, then the exe runs under Wine on the same prefix, and the two
# reports must be the same (CR removed; AppData and Desktop left out, which
# Wine writes anew as it starts). Rows named utf8_* hold text beyond ASCII,
# which Wine gives in its code page and we in UTF-8.
# usage: run-hand-edit.sh CASE NATIVE EXE WORK-DIR
set -eu
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../win32/wine-env.sh"
. "$here/../win32/copy-prefix.sh"
. "$here/compare-reports.sh"
. "$here/hand-edits.sh"
name=$1 native=$2 exe=$3 work=$4/hand-edit-$1
export WINEPREFIX=$work/prefix
bash "$here/../win32/prepare-prefix.sh"
copy_prefix "$WINEPREFIX"
trap end_server EXIT
edit() { python3 "$here/hand-edit.py" "$WINEPREFIX/user.reg" "$@"; }
random_edit() { python3 "$here/random-hand-edit.py" "$WINEPREFIX/user.reg" "$1"; } # SEED
# Debian's wineserver runs the 64-bit server where wine64 is installed.
needs_64bit_server() {
    [ -x /usr/lib/wine/wineserver64 ] || { echo "skipped: only a 32-bit Wine server here"; exit 77; }
}

hand_edit "$name"
cp "$WINEPREFIX/user.reg" "$work/edited.reg"
"$native" >"$work/native.out"
$RUN "$exe" >"$work/wine.out"
$WINESERVER -w

# The folder lines but the two that Wine rewrites.
rows() { grep -a -v -e '^Application Data: ' -e '^Desktop: ' "$1"; }
text=ascii
case $name in utf8_*) text=non_ascii ;; esac
compare_reports "$work/wine.out" "$work/native.out" "$text" rows "after the edit $name"
