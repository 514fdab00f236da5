#!/usr/bin/env bash
# `cmake --install` puts the program, its manual page and its bash
# completion into a prefix, and nothing else; the installed program writes
# the report.
# usage: install-prefix.sh BUILD-DIR WORK-DIR TESTS-DIR (the prefix is WORK-DIR/prefix)
set -eu
build=$1 prefix=$2/prefix tests=$3
rm -rf "$prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null
cd "$prefix"
listing=$(find . -type f | sort | tr '\n' ' ')
[ "$listing" = "./bin/shellfolders ./share/bash-completion/completions/shellfolders ./share/man/man1/shellfolders.1 " ] ||
    { echo "the prefix holds: $listing"; exit 1; }
cmp "$tests/../completion/shellfolders" share/bash-completion/completions/shellfolders
[ -x bin/shellfolders ] || { echo "bin/shellfolders is not executable"; exit 1; }
mkdir wine
cp "$tests/native/fixtures/fresh-user.reg" wine/user.reg
WINEPREFIX=$PWD/wine bin/shellfolders >report.txt
sed 's/@USER@/tester/g' "$tests/expected/fresh_prefix.txt" >expected.txt
cmp expected.txt report.txt
