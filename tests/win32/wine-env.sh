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
# The checkout's one Wine area: the prepared prefixes and the servers' sockets
# (Wine puts those under TMPDIR, and never removes them).
SHELLFOLDERS_WINE_DIR=${SHELLFOLDERS_WINE_DIR:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)/build/wine}
export TMPDIR=$SHELLFOLDERS_WINE_DIR/tmp
mkdir -p "$TMPDIR"
TEMPLATE_PREFIX=$SHELLFOLDERS_WINE_DIR/template-$WINEARCH
# The key the report reads, as reg.exe names it.
key='HKCU\Software\Microsoft\Windows\CurrentVersion\Explorer\Shell Folders'
RUN=${RUN:-wine}
WINESERVER=${WINESERVER:-wineserver}

# reg.exe under Wine, quietly; and a text repeated: repeat TEXT COUNT.
reg() { $RUN reg "$@" >/dev/null; }
repeat() {
    local i
    for ((i = 0; i < $2; i++)); do printf '%s' "$1"; done
}
