#!/usr/bin/env bash
# The manual page formats without a warning from man or groff, and lists
# the folder names as the program's --help does.
# usage: man-page.sh PAGE PROGRAM
set -eu
page=$1 program=$2
warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null)
[ -z "$warnings" ] || { echo "man warns on $page:"; echo "$warnings"; exit 1; }
# and it is a page at all: its sections are there
text=$(LC_ALL=C.UTF-8 MANWIDTH=80 man -E UTF-8 -l "$page" 2>/dev/null)
for section in NAME SYNOPSIS DESCRIPTION OPTIONS ENVIRONMENT FILES 'EXIT STATUS' NOTES 'SEE ALSO'; do
    grep -qx "$section" <<<"$text" || { echo "no section $section in $page"; exit 1; }
done
# The page's table of names, line for line the listing of --help.
listed=$(sed -n '/^FOLDER/,/^$/s/^  //p' <(LC_ALL=C "$program" --help))
shown=$(sed -n '/holds a space/,/^\.EE/{/^\./d;/holds a space/d;s/\\-/-/g;p}' "$page")
[ "$listed" = "$shown" ] || { echo "the page's folder names are not --help's:"; diff <(echo "$listed") <(echo "$shown"); exit 1; }
