#!/usr/bin/env bash
# shellfolders --unix gives each row's path as winepath -u gives it in the same
# prefix: on the fresh prefix, then with the folder values set to each path of
# unix-paths.txt, without and then with a dosdevices/unc folder. A path that
# is not absolute, or holds a %reference%, is shown as it is.
# usage: unix-paths.sh NATIVE WORK-DIR
set -eu
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../win32/wine-env.sh"
. "$here/../win32/copy-prefix.sh"
native=$1 work=$2/unix-paths
export WINEPREFIX=$work/prefix
bash "$here/../win32/prepare-prefix.sh"
copy_prefix "$WINEPREFIX"
start_server
trap end_server EXIT

drives=$WINEPREFIX/dosdevices disk=$work/e
rm -rf "$disk"
mkdir -p "$disk/Sub Dir/Inner" "$disk/Ünïcode" "$disk/Abc" "$disk/ABC" "$disk/Дмитрий" \
    "$disk/ſoft" "$disk/ǅemal" "$disk/trail " "$disk/half"$'\xc3'
: >"$disk/file.txt"
ln -s "$disk" "$drives/e:"
ln -s "$drives/e:" "$drives/h:"
ln -s "$work/nowhere" "$drives/f:"
ln -s "$disk/file.txt" "$drives/g:"
ln -s k: "$drives/k:"
ln -s / "$drives/l:"
ln -s ../drive_c/users "$drives/y:"

# A drive path (the drive any one character), a UNC or device path, or an NT
# path (\??\C:\x): the paths that do not depend on the current folder.
absolute='^([^\\/]:[\\/]|[\\/][\\/]|\\\?\?\\.)'
# The fourteen paths of a report, one a line.
paths() { sed -n '8,21s/^[^\t]*\t*//p'; }
failed=0
check_rows() {
    local plain unix row i
    "$native" >"$work/plain.out"
    "$native" --unix >"$work/unix.out"
    mapfile -t plain < <(paths <"$work/plain.out")
    mapfile -t unix < <(paths <"$work/unix.out")
    $RUN winepath -u "${plain[@]}" >"$work/wine.out" 2>/dev/null
    mapfile -t wine <"$work/wine.out"
    for i in "${!plain[@]}"; do
        row=${wine[$i]-}
        if [[ ! ${plain[$i]} =~ $absolute || ${plain[$i]} =~ %[^%\\/]+% ]]; then
            row=${plain[$i]}
        fi
        printf '%s\t%s\n' "${plain[$i]}" "${wine[$i]-}" >>"$work/measured.tsv"
        if [ "${unix[$i]-}" != "$row" ]; then
            printf 'for "%s": shellfolders --unix gives "%s", winepath -u "%s"\n' \
                "${plain[$i]}" "${unix[$i]-}" "$row"
            failed=1
        fi
    done
    [ "$(wc -l <"$work/unix.out")" -eq 21 ] || { echo "--unix: not 21 lines"; failed=1; }
}

# The values that Wine leaves alone when it starts.
names=(Cache Cookies Favorites Fonts History NetHood Personal SendTo 'Start Menu' Recent Programs Startup)
mapfile -t table < <(grep -v '^#' "$here/unix-paths.txt" | sed 's/|$//; s/<TAB>/\t/g')
# Sets the names to the table's rows from AT on, all in one reg import (a reg
# add each took 3 s a round): UTF-16, so that any character goes through.
set_values() { # AT
    local i value
    {
        printf '\xff\xfe'
        printf 'Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\%s]\r\n' "${key#HKCU\\}" |
            iconv -f UTF-8 -t UTF-16LE
        for i in "${!names[@]}"; do
            value=${table[$(($1 + i))]-}
            value=${value//\\/\\\\}
            value=${value//\"/\\\"}
            printf '"%s"="%s"\r\n' "${names[$i]}" "$value" | iconv -f UTF-8 -t UTF-16LE
        done
    } >"$work/values.reg"
    (cd "$work" && reg import values.reg)
    stop_server # it writes user.reg back as it ends
    start_server
    # Each row must be in the report, or the round would check the old ones.
    "$native" | paths >"$work/set.txt"
    for i in "${!names[@]}"; do
        value=${table[$(($1 + i))]-}
        grep -qxF -e "$value" "$work/set.txt" || {
            printf 'reg import did not set %s to "%s"\n' "${names[$i]}" "$value"
            failed=1
        }
    done
}
check_table() {
    local at
    for ((at = 0; at < ${#table[@]}; at += ${#names[@]})); do
        set_values "$at"
        check_rows
    done
}

rm -f "$work/measured.tsv" # each Windows path and what winepath -u gave
check_rows
check_table
mkdir -p "$drives/unc/server/Share/Sub"
check_table
exit $failed
