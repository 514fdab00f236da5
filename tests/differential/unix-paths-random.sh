#!/usr/bin/env bash
# shellfolders --unix gives each row's path as winepath -u gives it, for odd
# Windows paths that random-paths.py makes from a seed, on drives of every
# kind, without and with dosdevices/unc, from three current folders (see
# setting below). The folder values are written into the
# copy's user.reg while no Wine server runs (so none writes it back), the
# rows read with the native program, then winepath -u maps them all in a few
# calls. SHELLFOLDERS_RANDOM_SEED and SHELLFOLDERS_RANDOM_ROWS choose the
# seed and the number of rows (about 400 by default).
# usage: unix-paths-random.sh NATIVE WORK-DIR
set -eu
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../win32/wine-env.sh"
. "$here/../win32/copy-prefix.sh"
native=$1 work=$2/unix-paths-random-$WINEARCH
seed=${SHELLFOLDERS_RANDOM_SEED:-20} rows=${SHELLFOLDERS_RANDOM_ROWS:-400}
export WINEPREFIX=$work/prefix
bash "$here/../win32/prepare-prefix.sh"
copy_prefix "$WINEPREFIX"
trap end_server EXIT
rm -rf "$work/disk" "$work/rounds" "$work"/*.txt
generate() { python3 "$here/random-paths.py" "$@"; }
generate setup "$work" "$WINEPREFIX/dosdevices" >"$work/long-names.txt"

# Short names, which the rows may use for long ones: Wine makes them up.
mapfile -t long <"$work/long-names.txt"
start_server
$RUN winepath -s "${long[@]}" >"$work/short-names.txt" 2>/dev/null
stop_server
generate values "$seed" "$rows" "$work" "$work/short-names.txt" "$WINEPREFIX/user.reg"

# Setting N: whether dosdevices/unc exists, and the current folder: one on
# no drive but those linking to /, one on E: reached through the links of
# H:, one whose name has a trailing dot (which Wine, making it plain, cannot
# find, and takes C:\windows instead).
setting() { # N
    rm -f "$WINEPREFIX/dosdevices/unc"
    [ "$1" -lt 2 ] || ln -s "$work/disk/unc" "$WINEPREFIX/dosdevices/unc"
    case $1 in
    0 | 2) folder=$work ;;
    1) folder="$WINEPREFIX/dosdevices/h:/Sub Dir" ;;
    3) folder="$WINEPREFIX/dosdevices/h:/dots.." ;;
    esac
}
# The fourteen paths of a report, one a line.
paths() { sed -n '8,21s/^[^\t]*\t*//p'; }
for s in 0 1 2 3; do
    setting "$s"
    : >"$work/windows-$s.txt"
    : >"$work/unix-$s.txt"
    for hive in "$work/rounds/$s"-*.reg; do
        cp "$hive" "$WINEPREFIX/user.reg"
        (cd "$folder" && "$native" >"$work/plain.out" && "$native" --unix >"$work/unix.out")
        [ "$(wc -l <"$work/unix.out")" -eq 21 ] || { echo "--unix: not 21 lines for $hive"; exit 1; }
        paths <"$work/plain.out" >>"$work/windows-$s.txt"
        paths <"$work/unix.out" >>"$work/unix-$s.txt"
    done
done

# winepath -u takes many paths at once, as long as its command line stays
# within Windows' 32767 characters.
batch=()
run_batch() {
    [ ${#batch[@]} -eq 0 ] || (cd "$folder" && $RUN winepath -u "${batch[@]}" >>"$work/wine-$s.txt" 2>/dev/null)
    batch=() chars=0
}
start_server
for s in 0 1 2 3; do
    setting "$s"
    : >"$work/wine-$s.txt"
    mapfile -t all <"$work/windows-$s.txt"
    chars=0
    for path in "${all[@]}"; do
        [ $((chars + ${#path})) -lt 20000 ] || run_batch
        batch+=("$path")
        chars=$((chars + ${#path} + 3))
    done
    run_batch
done
end_server
trap - EXIT
generate check "$seed" "$work"
