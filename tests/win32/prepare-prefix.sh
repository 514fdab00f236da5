#!/usr/bin/env bash
# Creates the Wine prefix that every test starts from a copy of.
# usage: prepare-prefix.sh DIR
set -eu
. "$(dirname "$0")/wine-env.sh"
export WINEPREFIX=$1
rm -rf "$WINEPREFIX"
mkdir -p "$(dirname "$WINEPREFIX")"
$RUN wineboot --init >/dev/null 2>&1
$WINESERVER -w
test -s "$WINEPREFIX/user.reg"
