#!/usr/bin/env bash
# A release names the commit it is built from, in its BUILDINFO.txt and, for
# the exe, in its product version (1.2.0+g5eadb34); and a release from a
# tree with uncommitted changes stops, naming them: at configure time, and
# when packing for changes made after it.
# usage: names-commit.sh SOURCE-DIR WORK-DIR PRESET VERSION
set -eu
# Tools speak one language to the patterns here. It is the C locale, and the
# clone's path has a letter beyond ASCII, as a user's may: the presets pack
# in a UTF-8 locale of their own, since CPack cannot read such a path in C.
export LC_ALL=C
src=$1 work=$2 preset=$3 version=$4
[ -e "$src/.git" ] || { echo "not a git checkout: nothing to clone"; exit 77; }
rm -rf "$work"
mkdir -p "$work"
commit=$(git -C "$src" rev-parse HEAD)
full_version=$version+g${commit:0:7}
git clone -q --no-checkout "$src" "$work/source é"
cd "$work/source é"
git checkout -q --detach "$commit"
fail() { echo "$*"; exit 1; }

configure() { cmake --preset "$preset" -DBUILD_TESTING=OFF >"$work/configure.txt" 2>&1; }
configure || { cat "$work/configure.txt"; fail "a release from a clean clone does not configure"; }
cmake --build --preset "$preset" -j 4 >/dev/null
cpack --preset "$preset" >"$work/pack.txt" 2>&1 ||
    { cat "$work/pack.txt"; fail "cpack does not pack in the C locale from $PWD"; }

case $preset in
*native) # the .deb
    deb=(build/native/release/*.deb)
    dpkg-deb -x "${deb[0]}" "$work/unpacked"
    buildinfo=$(cat "$work/unpacked/usr/share/doc/shellfolders/BUILDINFO.txt")
    ;;
*) # the zip, and the exe in it
    zip=(build/win32/release/*.zip)
    buildinfo=$(unzip -p "${zip[0]}" '*/BUILDINFO.txt')
    unzip -q -j "${zip[0]}" '*/shellfolders.exe' -d "$work"
    strings=$(wrestool -x --raw --type=16 "$work/shellfolders.exe" | strings -el | paste -sd'|')
    [[ "|$strings|" == *"|ProductVersion|$full_version|"* ]] ||
        fail "the exe's product version is not $full_version: $strings"
    ;;
esac
for line in "Version: $full_version" "Commit: $commit" "Tree: clean"; do
    grep -qxF "$line" <<<"$buildinfo" || fail "BUILDINFO.txt lacks '$line':"$'\n'"$buildinfo"
done

# A change after configuring: packing stops.
echo >>README.md
! cpack --preset "$preset" >"$work/pack.txt" 2>&1 || fail "cpack packed a release from a changed tree"
grep -q 'README\.md' "$work/pack.txt" ||
    { cat "$work/pack.txt"; fail "cpack's refusal does not name the changed file"; }
# A change before: configuring stops.
! configure || fail "a release configured from a changed tree"
grep -q 'uncommitted changes' "$work/configure.txt" && grep -q 'README\.md' "$work/configure.txt" ||
    { cat "$work/configure.txt"; fail "the refusal does not name the changed file"; }

# From a source archive, without git: the development build says so and
# builds, and a release refuses it.
mkdir "$work/archive"
git archive "$commit" | tar -x -C "$work/archive"
cd "$work/archive"
case $preset in
*native) development=native ;;
*) development=win32 ;;
esac
cmake --preset "$development" -DBUILD_TESTING=OFF >"$work/archive.txt" 2>&1 ||
    { cat "$work/archive.txt"; fail "a source archive does not configure"; }
cmake --build --preset "$development" -j 4 >/dev/null
buildinfo=$(cat build/*/BUILDINFO.txt)
for line in "Version: $version" "Commit: unknown commit"; do
    grep -qxF "$line" <<<"$buildinfo" || fail "BUILDINFO.txt of a source archive lacks '$line':"$'\n'"$buildinfo"
done
! cmake --preset "$preset" >"$work/archive.txt" 2>&1 || fail "a release configured from a source archive"
grep -q 'built from a git checkout' "$work/archive.txt" ||
    { cat "$work/archive.txt"; fail "the refusal of a source archive does not say why"; }
