#!/usr/bin/env bash
# Checks the Debian package, without installing it: its file list and control
# fields, then runs the program unpacked from it. Each tool's output is read
# whole: a pipe that closes early can kill dpkg-deb before it removes its
# temporary folder.
# usage: deb-package.sh DEB WORK-DIR VERSION shipped|development
set -eu
deb=$1 work=$2 version=$3 kind=$4
arch=$(dpkg --print-architecture)
mkdir -p "$work"
rm -rf "$work/root" "$work/empty" "$work/changelog" # its own, and nothing else there
fail() { echo "$deb: $*"; exit 1; }
[ "${deb##*/}" = "shellfolders_${version}_$arch.deb" ] || fail "is not named for its version and architecture"

# mode owner path, for every entry
listing=$(dpkg-deb -c "$deb" | awk '{ print $1, $2, $6 }')
expected="drwxr-xr-x root/root ./
drwxr-xr-x root/root ./usr/
drwxr-xr-x root/root ./usr/bin/
-rwxr-xr-x root/root ./usr/bin/shellfolders
drwxr-xr-x root/root ./usr/share/
drwxr-xr-x root/root ./usr/share/bash-completion/
drwxr-xr-x root/root ./usr/share/bash-completion/completions/
-rw-r--r-- root/root ./usr/share/bash-completion/completions/shellfolders
drwxr-xr-x root/root ./usr/share/doc/
drwxr-xr-x root/root ./usr/share/doc/shellfolders/
-rw-r--r-- root/root ./usr/share/doc/shellfolders/BUILDINFO.txt
-rw-r--r-- root/root ./usr/share/doc/shellfolders/changelog.gz
-rw-r--r-- root/root ./usr/share/doc/shellfolders/copyright
drwxr-xr-x root/root ./usr/share/lintian/
drwxr-xr-x root/root ./usr/share/lintian/overrides/
-rw-r--r-- root/root ./usr/share/lintian/overrides/shellfolders
drwxr-xr-x root/root ./usr/share/man/
drwxr-xr-x root/root ./usr/share/man/man1/
-rw-r--r-- root/root ./usr/share/man/man1/shellfolders.1.gz"
[ "$listing" = "$expected" ] || fail "holds:"$'\n'"$listing"

dpkg-deb -I "$deb" >/dev/null # the control archive reads as a whole
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = shellfolders ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version)"
[ "$(field Architecture)" = "$arch" ] || fail "Architecture: $(field Architecture)"
[ "$(field Section)" = utils ] || fail "Section: $(field Section)"
[ "$(field Suggests)" = "bash-completion, wine" ] || fail "Suggests: $(field Suggests)"
[[ "$(field Maintainer)" =~ ^[^\<]+\ \<[^@\>]+@[^\>]+\>$ ]] || fail "Maintainer: $(field Maintainer)"
# The C library alone, as shipped; more in a sanitizer's build, each
# "name (>= version)".
dep='[a-z0-9][a-z0-9.+-]+ \(>= [0-9][0-9a-z.+~-]*\)'
case $kind in
shipped) depends="^libc6 \(>= [0-9.]+\)$" ;;
*) depends="^libc6 \(>= [0-9.]+\)(, $dep)*$" ;;
esac
[[ "$(field Depends)" =~ $depends ]] || fail "Depends: $(field Depends)"
description=$(field Description)
[ "${description%%$'\n'*}" = "show where the special folders of the current Wine user lie" ] ||
    fail "Description: ${description%%$'\n'*}"
[[ "$description" == *$'\n'* ]] || fail "no long description"

# Unpacked, not installed: the page and the changelog are gzip -9n, the
# changelog is a Debian changelog of this version, and the program runs.
dpkg-deb -x "$deb" "$work/root"
for gz in man/man1/shellfolders.1.gz doc/shellfolders/changelog.gz; do
    gzip -t "$work/root/usr/share/$gz"
    [ "$(gzip -lv "$work/root/usr/share/$gz" | awk 'NR == 2 { print $1 }')" = defla ] ||
        fail "$gz not deflated"
done
gzip -dc "$work/root/usr/share/doc/shellfolders/changelog.gz" >"$work/changelog"
[ "$(dpkg-parsechangelog -l "$work/changelog" -S Version)" = "$version" ] ||
    fail "changelog.gz is no Debian changelog of $version"
mkdir "$work/empty"
: >"$work/empty/user.reg" # a registry without the key: the report, all paths empty
report=$(WINEPREFIX=$work/empty "$work/root/usr/bin/shellfolders")
grep -q '^Start-Menu autostart: 	$' <<<"$report" || fail "the program does not run"
