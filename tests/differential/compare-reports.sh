# Sourced by the differential tests: the native report against Wine's.
# Wine's loses its CRs and, for text beyond ASCII (TEXT non_ascii), turns from
# Wine's code page into UTF-8, as ours is; both go through FILTER (a command
# that takes the file: cat for the whole report); the native one has 21 lines.
# WHAT, when not empty, opens the message.
# usage: compare_reports WINE-OUT NATIVE-OUT ascii|non_ascii FILTER [WHAT]
compare_reports() {
    local wine=$1 native=$2 text=$3 filter=$4 what=${5-} lines
    tr -d '\r' <"$wine" >"$wine.lf"
    if [ "$text" = non_ascii ]; then
        iconv -f "$WINE_CODE_PAGE" -t UTF-8 "$wine.lf" >"$wine.utf8"
        mv "$wine.utf8" "$wine.lf"
    fi
    if ! cmp -s <("$filter" "$wine.lf") <("$filter" "$native"); then
        echo "${what:+$what, }the native report differs from Wine's (Wine's, then native; ^I is a tab):"
        diff <("$filter" "$wine.lf" | cat -A) <("$filter" "$native" | cat -A) || true
        return 1
    fi
    lines=$(wc -l <"$native")
    [ "$lines" -eq 21 ] || { echo "$lines lines, not 21"; return 1; }
}
