#!/usr/bin/env bash
# Makes the Debian package with cpack and checks, without installing it, its
# file list and control fields, then runs the program unpacked from it.
# usage: deb-package.sh CPACK-CONFIG WORK-DIR VERSION
set -eu
config=$1 work=$2 version=$3
arch=$(dpkg --print-architecture)
deb=$work/shellfolders_${version}_$arch.deb
rm -rf "$work"
mkdir -p "$work"
# CPack's .deb cannot read a path with letters beyond ASCII in the C locale.
LC_ALL=C.UTF-8 cpack --config "$config" -B "$work" >/dev/null
fail() { echo "$deb: $*"; exit 1; }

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
[[ "$(field Maintainer)" =~ ^[^\<]+\ \<[^@\>]+@[^\>]+\>$ ]] || fail "Maintainer: $(field Maintainer)"
# libc6, and more in a sanitizer build: each "name (>= version)"
dep='[a-z0-9][a-z0-9.+-]+ \(>= [0-9][0-9a-z.+~-]*\)'
[[ "$(field Depends)" =~ ^libc6\ \(\>=\ [0-9.]+\)(,\ $dep)*$ ]] || fail "Depends: $(field Depends)"
[ "$(field Description | head -1)" = "show where the special folders of the current Wine user lie" ] ||
    fail "Description: $(field Description | head -1)"
[ "$(field Description | wc -l)" -gt 1 ] || fail "no long description"

# Unpacked, not installed: the page and the changelog are gzip -9n, and the
# program runs.
dpkg-deb -x "$deb" "$work/root"
for gz in man/man1/shellfolders.1.gz doc/shellfolders/changelog.gz; do
    gzip -t "$work/root/usr/share/$gz"
    [ "$(gzip -lv "$work/root/usr/share/$gz" | awk 'NR == 2 { print $1 }')" = defla ] ||
        fail "$gz not deflated"
done
mkdir "$work/empty"
WINEPREFIX=$work/empty "$work/root/usr/bin/shellfolders" | grep -q '^Start-Menu autostart: 	$' ||
    fail "the program does not run"
