#!/usr/bin/env bash
# Prepares, once for the whole checkout, the Wine prefix that every test
# starts from a copy of. Tests of several presets may ask at the same time:
# the first prepares it, the others wait and reuse it. A prefix made by
# another Wine version is made anew.
# usage: prepare-prefix.sh
set -eu
. "$(dirname "$0")/wine-env.sh"
stamp=$TEMPLATE_PREFIX.ready
version=$($RUN --version)
exec 9>"$SHELLFOLDERS_WINE_DIR/template.lock"
flock 9
[ "$(cat "$stamp" 2>/dev/null)" = "$version" ] && [ -s "$TEMPLATE_PREFIX/user.reg" ] && exit 0
rm -rf "$TEMPLATE_PREFIX" "$stamp"
export WINEPREFIX=$TEMPLATE_PREFIX
$RUN wineboot --init >/dev/null 2>&1
$WINESERVER -w
test -s "$WINEPREFIX/user.reg"
echo "$version" >"$stamp"
