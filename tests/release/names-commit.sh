#!/usr/bin/env bash
# A build says which source it is, wherever its version shows (BUILDINFO.txt,
# the package's name and version, the exe's product version, --version):
# the release commit that tools/release makes is plain 9.9.9, the commit
# after it 9.9.9+1.g<commit>, a shallow clone that cannot count says
# "unknown", and so does a source archive. A release from a tree with
# uncommitted changes stops, naming them: at configure time, and when
# packing for changes made after it.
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
git clone -q --no-checkout "$src" "$work/source é"
cd "$work/source é"
git checkout -q -b checked "$commit"
export GIT_AUTHOR_NAME=Tester GIT_AUTHOR_EMAIL=tester@example.org
export GIT_COMMITTER_NAME=Tester GIT_COMMITTER_EMAIL=tester@example.org
fail() { echo "$*"; exit 1; }
case $preset in
*native) development=native ;;
*) development=win32 ;;
esac

configure() { cmake --preset "$preset" -DBUILD_TESTING=OFF >"$work/configure.txt" 2>&1; }

# Packs the release of the clone's commit, and checks that each place names
# FULL-VERSION and BUILDINFO.txt the commit.
pack_names() {
    local full_version=$1 head buildinfo package
    head=$(git rev-parse HEAD)
    configure || { cat "$work/configure.txt"; fail "a release from a clean clone does not configure"; }
    cmake --build --preset "$preset" -j 4 >/dev/null
    rm -rf "$work/unpacked"
    cpack --preset "$preset" >"$work/pack.txt" 2>&1 ||
        { cat "$work/pack.txt"; fail "cpack does not pack in the C locale from $PWD"; }
    case $preset in
    *native) # the .deb, and the program in it
        package=(build/native/release/*.deb)
        [ "${package[0]##*/}" = "shellfolders_${full_version}_$(dpkg --print-architecture).deb" ] ||
            fail "the .deb is ${package[0]##*/}, not of version $full_version"
        [ "$(dpkg-deb -f "${package[0]}" Version)" = "$full_version" ] || fail "the .deb's Version is not $full_version"
        dpkg-deb -x "${package[0]}" "$work/unpacked"
        buildinfo=$(cat "$work/unpacked/usr/share/doc/shellfolders/BUILDINFO.txt")
        local first
        first=$("$work/unpacked/usr/bin/shellfolders" --version)
        [ "${first%%$'\n'*}" = "shellfolders $full_version" ] ||
            fail "--version's first line is not 'shellfolders $full_version': $first"
        ;;
    *) # the zip, and the exe in it
        package=(build/win32/release/*.zip)
        [ "${package[0]##*/}" = "shellfolders-$full_version-win32.zip" ] ||
            fail "the zip is ${package[0]##*/}, not of version $full_version"
        buildinfo=$(unzip -p "${package[0]}" '*/BUILDINFO.txt')
        mkdir -p "$work/unpacked"
        unzip -q -j "${package[0]}" '*/shellfolders.exe' -d "$work/unpacked"
        local strings
        strings=$(wrestool -x --raw --type=16 "$work/unpacked/shellfolders.exe" | strings -el | paste -sd'|')
        [[ "|$strings|" == *"|ProductVersion|$full_version|"* ]] ||
            fail "the exe's product version is not $full_version: $strings"
        ;;
    esac
    # The release folder holds this commit's package alone, for apt install.
    [ ${#package[@]} -eq 1 ] || fail "the release folder holds ${package[*]}"
    echo "${package[0]##*/}"
    for line in "Version: $full_version" "Commit: $head" "Tree: clean"; do
        grep -qxF "$line" <<<"$buildinfo" || fail "BUILDINFO.txt lacks '$line':"$'\n'"$buildinfo"
    done
}

# The commit as it is: a release only if it is the one that set the version
# (in a clone of a shallow checkout, as CI's may be, the count may be unknown).
head=$(git rev-parse --short=7 HEAD)
configure || { cat "$work/configure.txt"; fail "a release from a clean clone does not configure"; }
grep -Eq "^Version: $version(\+([0-9]+|unknown)\.g$head)?$" build/*/BUILDINFO.txt ||
    fail "BUILDINFO.txt of $head names no version $version or $version+N.g$head: $(cat build/*/BUILDINFO.txt)"

# The release commit, as tools/release makes it; on a release commit, after
# a change of its own for the changelog to hold.
if ! grep -qx '## Unreleased' CHANGELOG.md; then
    sed -i '1a\\n## Unreleased\n\n- A change after the release.' CHANGELOG.md
    git commit -q -m "A change after the release" -- CHANGELOG.md
fi
bash tools/release 9.9.9 2027-01-01 >/dev/null
pack_names 9.9.9

# A change after configuring: packing stops.
echo >>README.md
! cpack --preset "$preset" >"$work/pack.txt" 2>&1 || fail "cpack packed a release from a changed tree"
grep -q 'README\.md' "$work/pack.txt" ||
    { cat "$work/pack.txt"; fail "cpack's refusal does not name the changed file"; }
# A change before: configuring stops.
! configure || fail "a release configured from a changed tree"
grep -q 'uncommitted changes' "$work/configure.txt" && grep -q 'README\.md' "$work/configure.txt" ||
    { cat "$work/configure.txt"; fail "the refusal does not name the changed file"; }
# A development build of the changed release commit is no release either.
cmake --preset "$development" -DBUILD_TESTING=OFF >"$work/configure.txt" 2>&1 ||
    { cat "$work/configure.txt"; fail "a changed tree does not configure for development"; }
grep -qxF "Version: 9.9.9+0.g$(git rev-parse --short=7 HEAD).dirty" build/*/BUILDINFO.txt ||
    fail "a changed release commit's BUILDINFO.txt: $(cat build/*/BUILDINFO.txt)"
git checkout -q -- README.md

# The commit after the release.
git commit -q --allow-empty -m "After the release"
pack_names "9.9.9+1.g$(git rev-parse --short=7 HEAD)"

# A shallow clone that holds the release commit only as its cut-off end
# cannot count: the build says so rather than claim the release.
git clone -q --depth 2 "file://$PWD" "$work/shallow"
(cd "$work/shallow" && cmake --preset "$development" -DBUILD_TESTING=OFF >"$work/shallow.txt" 2>&1) ||
    { cat "$work/shallow.txt"; fail "a shallow clone does not configure"; }
grep -qxF "Version: 9.9.9+unknown.g$(git rev-parse --short=7 HEAD)" "$work/shallow"/build/*/BUILDINFO.txt ||
    fail "a shallow clone's BUILDINFO.txt: $(cat "$work/shallow"/build/*/BUILDINFO.txt)"

# From a source archive, without git: the development build says so and
# builds, and a release refuses it.
mkdir "$work/archive"
git archive HEAD | tar -x -C "$work/archive"
cd "$work/archive"
cmake --preset "$development" -DBUILD_TESTING=OFF >"$work/archive.txt" 2>&1 ||
    { cat "$work/archive.txt"; fail "a source archive does not configure"; }
cmake --build --preset "$development" -j 4 >/dev/null
buildinfo=$(cat build/*/BUILDINFO.txt)
for line in "Version: 9.9.9+unknown" "Commit: unknown commit"; do
    grep -qxF "$line" <<<"$buildinfo" || fail "BUILDINFO.txt of a source archive lacks '$line':"$'\n'"$buildinfo"
done
! cmake --preset "$preset" >"$work/archive.txt" 2>&1 || fail "a release configured from a source archive"
grep -q 'built from a git checkout' "$work/archive.txt" ||
    { cat "$work/archive.txt"; fail "the refusal of a source archive does not say why"; }
