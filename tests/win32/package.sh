#!/usr/bin/env bash
# Makes the release zip with cpack, checks its SHA-256 and contents, and runs
# the exe from inside it under Wine.
# usage: package.sh CPACK-CONFIG NAME TEMPLATE-PREFIX WORK-DIR
set -eu
here=$(cd "$(dirname "$0")" && pwd)
config=$1 name=$2 template=$3 work=$4/package
rm -rf "$work"
mkdir -p "$work"
cpack --config "$config" -B "$work/out" >/dev/null
cd "$work/out"
sha256sum -c "$name.zip.sha256"
mkdir ../unpacked
cd ../unpacked
cmake -E tar xf "../out/$name.zip"
listing=$(find . -type f | sort | tr '\n' ' ')
[ "$listing" = "./$name/CHANGELOG.md ./$name/LICENSE ./$name/README.md ./$name/shellfolders.exe " ] ||
    { echo "the zip holds: $listing"; exit 1; }
bash "$here/run-case.sh" fresh_prefix "$PWD/$name/shellfolders.exe" "$template" "$work"
