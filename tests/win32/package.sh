#!/usr/bin/env bash
# Makes the release zip with cpack, checks its SHA-256 and its entries (their
# order, modes and time, and no extra fields that would carry the owner or
# the packing time), and runs the exe from inside it under Wine.
# usage: package.sh CPACK-CONFIG NAME SOURCE-DATE-EPOCH WORK-DIR
set -eu
export LC_ALL=C # tools speak one language to the patterns here
here=$(cd "$(dirname "$0")" && pwd)
config=$1 name=$2 epoch=$3 work=$4/package
rm -rf "$work"
mkdir -p "$work"
cpack --config "$config" -B "$work/out" >/dev/null
cd "$work/out"
sha256sum -c "$name.zip.sha256"

# A zip entry's time has two-second steps; zip rounds odd seconds up.
time=$(TZ=UTC date -d "@$(((epoch + 1) / 2 * 2))" +%Y%m%d.%H%M%S)
entries=$(zipinfo -T "$name.zip" | sed -n 's/^\([-rwx]*\) .* \([tb].\) defN \([0-9.]*\) /\1 \2 \3 /p')
expected="-rw-r--r-- t- $time $name/BUILDINFO.txt
-rw-r--r-- t- $time $name/CHANGELOG.md
-rw-r--r-- t- $time $name/LICENSE
-rw-r--r-- t- $time $name/README.md
-rwxr-xr-x b- $time $name/shellfolders.exe"
[ "$entries" = "$expected" ] || {
    echo "the zip's entries (mode, extra fields, time, name) differ, expected then actual:"
    diff <(echo "$expected") <(echo "$entries") || true
    exit 1
}

mkdir ../unpacked
cd ../unpacked
cmake -E tar xf "../out/$name.zip"
bash "$here/run-case.sh" fresh_prefix "$PWD/$name/shellfolders.exe" "$work"
