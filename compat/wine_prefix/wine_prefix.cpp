#include "compat/wine_prefix/wine_prefix.h"

#include <cstdio>
#include <cstdlib>

#include <pwd.h>
#include <unistd.h>

bool WinePrefixFile(const char *name, char *path, std::size_t size)
{
    const char *prefix = std::getenv("WINEPREFIX");
    const char *home = std::getenv("HOME");
    int n;

    if (prefix && *prefix) {
        n = std::snprintf(path, size, "%s/%s", prefix, name);
    } else {
        struct passwd entry;
        struct passwd *found = nullptr;
        char strings[4096]; // what entry points into, kept until the path is made
        if ((!home || !*home) &&
            getpwuid_r(getuid(), &entry, strings, sizeof strings, &found) == 0 && found)
            home = found->pw_dir;
        if (!home || !*home)
            return false;
        n = std::snprintf(path, size, "%s/.wine/%s", home, name);
    }
    return n > 0 && static_cast<std::size_t>(n) < size;
}
