#!/usr/bin/env bash
# Prepares, once for the whole checkout, the Wine prefix that every test
# starts from a copy of, one of each kind (32- or 64-bit, as wine-env.sh
# says). Tests of several presets may ask at the same time: the first
# prepares it, the others wait and reuse it. A prefix made by another Wine
# version is made anew.
# usage: prepare-prefix.sh
set -eu
. "$(dirname "$0")/wine-env.sh"
stamp=$TEMPLATE_PREFIX.ready
version=$($RUN --version)
ready() { [ "$(cat "$stamp" 2>/dev/null)" = "$version" ] && [ -s "$TEMPLATE_PREFIX/user.reg" ]; }
exec 9<>"$TEMPLATE_PREFIX.lock"
flock -s 9 # as the tests that copy it hold it
ready && exit 0
flock 9 # alone, once the tests using the old one have ended
ready && exit 0
rm -rf "$TEMPLATE_PREFIX" "$stamp"
export WINEPREFIX=$TEMPLATE_PREFIX
trap end_server EXIT
$RUN wineboot --init >/dev/null 2>&1
$WINESERVER -w
grep -qsx "#arch=$WINEARCH" "$WINEPREFIX/user.reg" || {
    echo "Wine made no $WINEARCH prefix (a 64-bit one needs 64-bit Wine, Debian's wine64)" >&2
    exit 1
}
echo "$version" >"$stamp"
