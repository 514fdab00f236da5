#!/usr/bin/env bash
# Builds the release twice from a clone of the last commit, the second time
# in another folder, later, with another time zone, umask, locale, home,
# PATH and CPU count (reprotest varies them), and fails unless the
# artifacts come out the same bytes; diffoscope shows what differs.
# usage: reproducible.sh SOURCE-DIR WORK-DIR PRESET ARTIFACT-PATTERN...
set -eu
src=$1 work=$2 preset=$3
shift 3
artifacts="$*"
[ -e "$src/.git" ] || { echo "not a git checkout: nothing to clone"; exit 77; }
rm -rf "$work"
mkdir -p "$work/tmp"
work=$(cd "$work" && pwd) # reprotest needs whole paths

# reprotest's testbed protocol splits its messages at spaces, and one of them
# carries the path of its scratch folder, made in TMPDIR. So TMPDIR is this
# folder reached through one of this shell's file descriptors: /proc/PID/fd/N
# has no space, whatever the checkout's path has.
exec {tmp_fd}<"$work/tmp"
export TMPDIR=/proc/$$/fd/$tmp_fd
[[ "$TMPDIR" != *[[:space:]]* ]] && [ -w "$TMPDIR/" ] || {
    echo "reprotest needs a work folder whose path has no space, and $TMPDIR is none"
    exit 1
}

git clone -q --no-checkout "$src" "$work/source"
git -C "$work/source" checkout -q --detach "$(git -C "$src" rev-parse HEAD)"
git -C "$src" diff --quiet HEAD -- || echo "note: uncommitted changes are not in the build"

# The release's own preset, less its tests, which shape none of the bytes.
build="cmake --preset $preset -DBUILD_TESTING=OFF >/dev/null &&
       cmake --build --preset $preset -j 4 >/dev/null && cpack --preset $preset >/dev/null"
reprotest --verbosity 1 \
    --variations='-all,+build_path,+time,+timezone,+umask,+locales,+home,+exec_path,+environment,+num_cpus' \
    --vary='locales.locale=de_DE.UTF-8' --min-cpus 2 \
    -c "$build" "$work/source" "$artifacts" -- null
