# Sourced by the Wine tests: a quiet Wine that asks for no extra runtimes and
# leaves the home folder and /tmp alone.
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
# The prefix's kind, whatever the caller's WINEARCH: 32-bit, or 64-bit (win64,
# Wine's default), where the exe runs as a 32-bit program under WoW64.
export WINEARCH=${SHELLFOLDERS_WINEARCH:-win32}
# Wine takes its code pages from the locale, and tools translate what tests
# parse: the tests choose it, whatever the caller's (1252, as on Windows in
# English; a test that wants another sets its own).
export LC_ALL=C.UTF-8 LANG=C.UTF-8
WINE_CODE_PAGE=CP1252 # Wine's ANSI code page in that locale
# The checkout's one Wine area: the prepared prefixes and the servers' folders.
SHELLFOLDERS_WINE_DIR=${SHELLFOLDERS_WINE_DIR:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)/build/wine}
export TMPDIR=$SHELLFOLDERS_WINE_DIR/tmp
# Wine 10 complains on standard error when this is not set, and puts nothing in it.
export XDG_RUNTIME_DIR=$SHELLFOLDERS_WINE_DIR/run
# Where a user who may not write the system's font cache gets one from
# Wine's fontconfig: kept with the prefixes, as the tests' home folder is not.
export XDG_CACHE_HOME=$SHELLFOLDERS_WINE_DIR/cache
mkdir -p "$TMPDIR"
mkdir -p -m 700 "$XDG_RUNTIME_DIR"
TEMPLATE_PREFIX=$SHELLFOLDERS_WINE_DIR/template-$WINEARCH
# The key the report reads, as reg.exe names it.
key='HKCU\Software\Microsoft\Windows\CurrentVersion\Explorer\Shell Folders'
RUN=${RUN:-wine}
# Wine's server, as Wine finds it: Debian 12 and 13 have a wineserver on
# PATH. Debian's Wine from 10.0~repack-12 has none there: its wine runs
# wine64 when that is executable, else wine32, each a launcher of the loader
# in /usr/lib/x86_64-linux-gnu/wine or /usr/lib/i386-linux-gnu/wine, which
# starts the server beside it.
if [ -z "${WINESERVER-}" ] && ! WINESERVER=$(command -v wineserver); then
    wine_dir=$(dirname "$(command -v "$RUN")")
    if [ -f "$wine_dir/wine64" ] && [ -x "$wine_dir/wine64" ]; then
        WINESERVER=/usr/lib/x86_64-linux-gnu/wine/wineserver
    else
        WINESERVER=/usr/lib/i386-linux-gnu/wine/wineserver
    fi
    [ -x "$WINESERVER" ] || { echo "no wineserver on PATH, nor $WINESERVER" >&2; exit 1; }
fi
# Each prefix's server makes a folder that it never removes: in
# /run/user/$UID/wine when that exists, else under TMPDIR (or /tmp), in the
# folder that the prefix's file `wineserver` names. Wine 10 crashes when TMPDIR
# is set and /run/user/$UID does not exist, so it runs without TMPDIR, and
# its folders land in /tmp. Either way end_server removes the test's own.
case $($RUN --version) in
wine-[1-9].*) ;;
*) RUN="env -u TMPDIR $RUN" WINESERVER="env -u TMPDIR $WINESERVER" ;;
esac

# Once the server of $WINEPREFIX has ended: removes its folder.
remove_server_folder() {
    local id name dir
    id=$(printf 'server-%x-%x' "$(stat -c %d "$WINEPREFIX")" "$(stat -c %i "$WINEPREFIX")")
    rm -rf "/run/user/$(id -u)/wine/$id"
    name=$(cat "$WINEPREFIX/wineserver" 2>/dev/null) || return 0
    [[ $name =~ ^wine-[A-Za-z0-9]+$ ]] || return 0
    for dir in "$TMPDIR/$name" "/tmp/$name"; do
        [ ! -d "$dir" ] || { rm -rf "${dir:?}/$id"; rmdir "$dir" 2>/dev/null || true; }
    done
}
# A test that runs several Wine commands keeps one server for all of them.
# A server started by a command ends a second after its last client, and one
# that connects just as it closes is reset ("wine client error:0: recvmsg:
# Connection reset by peer") and fails.
start_server() { $WINESERVER -p; }
# Ends the server of $WINEPREFIX, which writes the registry files back as it
# ends.
stop_server() {
    $WINESERVER -k 2>/dev/null || true
    $WINESERVER -w 2>/dev/null || true
}
# Ends the server of $WINEPREFIX, and removes its folder.
end_server() {
    stop_server
    remove_server_folder
}

# reg.exe under Wine, quietly; and a text repeated: repeat TEXT COUNT.
reg() { $RUN reg "$@" >/dev/null; }
repeat() {
    local i
    for ((i = 0; i < $2; i++)); do printf '%s' "$1"; done
}
