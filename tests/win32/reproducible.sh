#!/usr/bin/env bash
# Builds the release twice from a clone of the last commit, the second time
# in another folder, later, with another time zone, umask, locale, home,
# PATH and CPU count (reprotest varies them), and fails unless the exe, the
# zip and its checksum come out the same bytes; diffoscope shows what differs.
# usage: reproducible.sh SOURCE-DIR WORK-DIR
set -eu
src=$1
mkdir -p "$2"
work=$(cd "$2" && pwd)/reproducible # reprotest needs whole paths
[ -e "$src/.git" ] || { echo "not a git checkout: nothing to clone"; exit 77; }
rm -rf "$work"
mkdir -p "$work/tmp"
export TMPDIR=$work/tmp # reprotest's copies of the source, and all else that
                        # would go to /tmp, stay in the build folder

git clone -q --no-checkout "$src" "$work/source"
git -C "$work/source" checkout -q --detach "$(git -C "$src" rev-parse HEAD)"
git -C "$src" diff --quiet HEAD -- || echo "note: uncommitted changes are not in the build"

build='cmake --preset win32 >/dev/null && cmake --build --preset win32 -j 4 >/dev/null &&
       cpack --preset win32 >/dev/null'
artifacts='build/win32/report/shellfolders.exe build/win32/release/*.zip build/win32/release/*.sha256'
reprotest --verbosity 1 \
    --variations='-all,+build_path,+time,+timezone,+umask,+locales,+home,+exec_path,+environment,+num_cpus' \
    --vary='locales.locale=de_DE.UTF-8' --min-cpus 2 \
    -c "$build" "$work/source" "$artifacts" -- null
