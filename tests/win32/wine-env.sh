# Sourced by the Wine tests: a quiet, 32-bit Wine that asks for no extra runtimes.
export WINEDEBUG=-all WINEARCH=win32 WINEDLLOVERRIDES="mscoree,mshtml="
RUN=${RUN:-wine}
WINESERVER=${WINESERVER:-wineserver}
