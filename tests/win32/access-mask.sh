#!/usr/bin/env bash
# The program only reads: every open of the key must ask for read access
# alone (KEY_READ, 0x20019), once for each of the fourteen reads.
# usage: access-mask.sh EXE WORK-DIR
set -eu
here=$(cd "$(dirname "$0")" && pwd)
. "$here/wine-env.sh"
. "$here/copy-prefix.sh"
exe=$1 work=$2/access_mask

export WINEPREFIX=$work/prefix
copy_prefix "$WINEPREFIX"
trap end_server EXIT
WINEDEBUG=trace+reg $RUN "$exe" 2>"$work/trace" >/dev/null

# Wine's own start-up processes touch the key too, with NtCreateKey.
grep -F 'NtOpenKeyEx (' "$work/trace" | grep -F 'Explorer\\Shell Folders",' >"$work/opens" || true
opens=$(wc -l <"$work/opens")
read_only=$(grep -c -F '",20019,' "$work/opens" || true)
echo "opens of the key: $opens, with KEY_READ: $read_only"
[ "$opens" -eq 14 ] && [ "$read_only" -eq 14 ]
