#!/usr/bin/env bash
# Makes the Debian package with cpack, as the release does, for the tests
# that check it without installing it.
# usage: make-deb.sh CPACK-CONFIG WORK-DIR VERSION
set -eu
config=$1 work=$2 version=$3
mkdir -p "$work"
# Only what cpack makes there goes, whatever folder it is given.
rm -rf "$work/_CPack_Packages" "$work/cpack.txt" "$work"/shellfolders_*.deb
# CPack's .deb cannot read a path with letters beyond ASCII in the C locale.
LC_ALL=C.UTF-8 cpack --config "$config" -B "$work" >"$work/cpack.txt" 2>&1 ||
    { cat "$work/cpack.txt"; echo "cpack could not make the package"; exit 1; }
deb=$work/shellfolders_${version}_$(dpkg --print-architecture).deb
[ -f "$deb" ] || { cat "$work/cpack.txt"; echo "cpack made no $deb"; exit 1; }
