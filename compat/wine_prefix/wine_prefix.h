// Where the current user's Wine prefix lies, as Wine itself decides: the one
// place that knows, for the registry and the drives alike.
#ifndef COMPAT_WINE_PREFIX_WINE_PREFIX_H
#define COMPAT_WINE_PREFIX_WINE_PREFIX_H

#include <cstddef>

// Makes "<prefix>/<name>" in path: the prefix is WINEPREFIX, else ~/.wine with
// HOME or the password entry's home folder. False when there is no home
// folder or the result does not fit in size bytes.
bool WinePrefixFile(const char *name, char *path, std::size_t size);

#endif
