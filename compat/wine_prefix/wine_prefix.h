// Where the current user's Wine prefix lies, as the installed Wine decides:
// the one place that knows, for the registry and the drives alike.
//
// A WINEPREFIX that is set is the prefix, less its trailing slashes; it must
// be an absolute path (an empty one is refused, as Wine refuses it). Unset,
// the prefix is ~/.wine, with HOME, or the password entry's home folder when
// HOME is unset; a HOME that is set must be absolute. Debian's Wine from
// 10.0~repack-12 has one exception: where its wine runs 32-bit Wine (an
// executable wine32 beside the wine on PATH, and no executable wine64),
// that launcher makes ~/.wine32 the prefix when WINEPREFIX is unset or empty.
#ifndef COMPAT_WINE_PREFIX_WINE_PREFIX_H
#define COMPAT_WINE_PREFIX_WINE_PREFIX_H

#include <cstddef>

// True when there is a prefix, a folder or none yet; else says on standard
// error why not, in one line, as Wine does before it refuses to start (a
// prefix that is no folder: "cannot use directory ...: Not a directory").
// The program asks once, before its report.
bool WinePrefixUsable();

// Makes "<prefix>/<name>" in path. False when there is no prefix or the
// result does not fit in size bytes.
bool WinePrefixFile(const char *name, char *path, std::size_t size);

#endif
