#!/usr/bin/env bash
# lintian, as Debian checks its own packages, finds nothing in the package, at
# any level, pedantic included; what it would rightly call a fault but is
# meant is overridden in the package itself, each override with its reason.
# usage: lintian.sh DEB
set -eu
deb=$1
status=0
# Its report, whole, is standard output; standard error is its own notes
# (such as that it runs as root), shown only when it fails.
report=$(LC_ALL=C.UTF-8 lintian --pedantic -I --fail-on error,warning,info,pedantic \
    "$deb" 2>"$deb.lintian-errors") || status=$?
[ -n "$report" ] || [ "$status" -ne 0 ] || exit 0
echo "lintian finds (status $status):"
printf '%s\n' "$report"
cat "$deb.lintian-errors"
exit 1
