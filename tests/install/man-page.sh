#!/usr/bin/env bash
# The manual page formats without a warning from man or groff, and its
# synopsis is the usage line of --help; it lists the folder names as --help
# does.
# usage: man-page.sh PAGE PROGRAM
set -eu
page=$1 program=$2
# at 80 columns and at 60, where a long word has no room
for width in 80 60; do
    warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=$width man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null)
    [ -z "$warnings" ] || { echo "man warns on $page at $width columns:"; echo "$warnings"; exit 1; }
done
# and it is a page at all: its sections are there
text=$(LC_ALL=C.UTF-8 MANWIDTH=80 man -E UTF-8 -l "$page" 2>/dev/null)
for section in NAME SYNOPSIS DESCRIPTION OPTIONS ENVIRONMENT FILES 'EXIT STATUS' NOTES 'SEE ALSO'; do
    grep -qx "$section" <<<"$text" || { echo "no section $section in $page"; exit 1; }
done
# The page's table of names, line for line the listing of --help.
listed=$(sed -n '/^FOLDER/,/^$/s/^  //p' <(LC_ALL=C "$program" --help))
shown=$(sed -n '/holds a space/,/^\.EE/{/^\./d;/holds a space/d;s/\\-/-/g;p}' "$page")
[ "$listed" = "$shown" ] || { echo "the page's folder names are not --help's:"; diff <(echo "$listed") <(echo "$shown"); exit 1; }
usage=$("$program" --help)
usage=${usage%%$'\n'*}
synopsis=$(sed -n '/^SYNOPSIS$/{n;s/^ *//;p;q}' <<<"$text")
[ "Usage: $synopsis" = "$usage" ] || { echo "the synopsis '$synopsis' is not --help's '$usage'"; exit 1; }
# The footer names the program's version whole, at 60 columns too.
version=$("$program" --version)
version=${version%%$'\n'*}
version=${version#shellfolders }
footer=$(LC_ALL=C.UTF-8 MANWIDTH=60 man -E UTF-8 -l "$page" 2>/dev/null | tail -n 1)
[[ "$footer" == "$version "* ]] || { echo "the footer '$footer' does not start with '$version'"; exit 1; }
