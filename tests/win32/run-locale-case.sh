#!/usr/bin/env bash
# Runs the exe under Wine in a locale case's prefix twice: in a pseudo-
# terminal, where the screen must show every path in its own characters
# whatever the console's code page; and redirected to a file, which must hold
# the report's bytes in the ANSI code page with CR LF, as ever.
# usage: run-locale-case.sh CASE EXE WORK-DIR
set -eu
here=$(cd "$(dirname "$0")" && pwd)
. "$here/wine-env.sh"
. "$here/copy-prefix.sh"
. "$here/locale-cases.sh"
. "$here/expect-report.sh"
name=$1 exe=$2 work=$3/locale_$name

export WINEPREFIX=$work/prefix
copy_prefix "$WINEPREFIX"
# The case's locale, for Wine and for reg.exe, then one server for the whole
# case, started in it.
use_locale() {
    export LANG=$1 LC_ALL=$1
    charset=$2
    start_server
}
trap end_server EXIT
prepare_locale_case "$name"

expected=$here/../expected/locale_$name.txt
user=$(id -un)
fail=0

# The screen: tabs at every 8 columns, trailing blanks not drawn. The labels
# are ASCII, so expand's byte count is the column count up to the paths.
status=0
TERM=xterm python3 "$here/console-screen.py" $RUN "$exe" >"$work/screen" || status=$?
sed "s/@USER@/$user/g" "$expected" | expand -t 8 | sed 's/[[:space:]]*$//' >"$work/expected-screen"
[ "$status" -eq 0 ] || { echo "exit status in the terminal $status, not 0"; fail=1; }
cmp -s "$work/expected-screen" "$work/screen" || {
    echo "the terminal shows (expected, then shown):"
    diff "$work/expected-screen" "$work/screen" || true
    fail=1
}

# The file: the ANSI code page's bytes, CR LF, nothing on standard error.
sed -e "s/@USER@/$user/g" "$expected" | iconv -f UTF-8 -t "$charset" | sed 's/$/\r/' >"$work/expected"
expect_report "$work/expected" "locale_$name.txt in $charset" "$exe"
exit $fail
