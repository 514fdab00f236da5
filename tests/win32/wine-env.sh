# Sourced by the Wine tests: a quiet, 32-bit Wine that asks for no extra runtimes.
export WINEDEBUG=-all WINEARCH=win32 WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
RUN=${RUN:-wine}
WINESERVER=${WINESERVER:-wineserver}

# reg.exe under Wine, quietly; and a text repeated: repeat TEXT COUNT.
reg() { $RUN reg "$@" >/dev/null; }
repeat() {
    local i
    for ((i = 0; i < $2; i++)); do printf '%s' "$1"; done
}
