#include "compat/wine_prefix/wine_prefix.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include "console/error_line.h"

enum PrefixFound { Found, TooLong, PrefixNotAbsolute, HomeNotAbsolute, NoHome };

static bool IsExecutable(const char *dir, const char *name)
{
    char path[PATH_MAX];
    struct stat st;
    int n = std::snprintf(path, sizeof path, "%s/%s", dir, name);
    return n > 0 && static_cast<std::size_t>(n) < sizeof path && stat(path, &st) == 0 &&
           S_ISREG(st.st_mode) && access(path, X_OK) == 0;
}

// The folder in which a shell's search of PATH finds name (an empty entry
// is the current folder).
static bool FindOnPath(const char *name, char *dir, std::size_t size)
{
    const char *path = std::getenv("PATH");
    if (!path)
        path = "/bin:/usr/bin"; // the shell's default
    for (const char *at = path;;) {
        const char *end = std::strchr(at, ':');
        std::size_t n = end ? static_cast<std::size_t>(end - at) : std::strlen(at);
        int made = n == 0 ? std::snprintf(dir, size, ".")
                          : std::snprintf(dir, size, "%.*s", static_cast<int>(n), at);
        if (made > 0 && static_cast<std::size_t>(made) < size && IsExecutable(dir, name))
            return true;
        if (!end)
            return false;
        at = end + 1;
    }
}

// Debian's wine runs its wine64 when that is executable, else its wine32,
// whose launcher sets WINEPREFIX to ~/.wine32 when it is unset or empty.
static bool LauncherRunsWine32()
{
    char dir[PATH_MAX];
    return FindOnPath("wine", dir, sizeof dir) && IsExecutable(dir, "wine32") &&
           !IsExecutable(dir, "wine64");
}

// base, less its trailing slashes, then tail, into prefix.
static PrefixFound Join(const char *base, const char *tail, char *prefix, std::size_t size)
{
    std::size_t n = std::strlen(base);
    while (n > 0 && base[n - 1] == '/')
        n--;
    int made = std::snprintf(prefix, size, "%.*s%s", static_cast<int>(n), base, tail);
    return made >= 0 && static_cast<std::size_t>(made) < size ? Found : TooLong;
}

// The prefix, as Wine's loader decides it once the launcher has run; given
// is what was refused.
static PrefixFound FindPrefix(char *prefix, std::size_t size, const char **given)
{
    const char *wineprefix = std::getenv("WINEPREFIX");
    bool wine32 = (!wineprefix || !*wineprefix) && LauncherRunsWine32();

    *given = wineprefix;
    if (wineprefix && !wine32)
        return wineprefix[0] == '/' ? Join(wineprefix, "", prefix, size) : PrefixNotAbsolute;

    const char *home = std::getenv("HOME");
    struct passwd entry;
    struct passwd *found = nullptr;
    char strings[4096]; // what entry points into, kept until the prefix is made
    if (!home && getpwuid_r(getuid(), &entry, strings, sizeof strings, &found) == 0 && found)
        home = found->pw_dir;
    *given = home;
    if (!home)
        return NoHome;
    if (home[0] != '/')
        return HomeNotAbsolute;
    return Join(home, wine32 ? "/.wine32" : "/.wine", prefix, size);
}

// Wine makes a prefix that is missing, and refuses anything else that is no
// folder it can reach.
static bool PrefixIsFolder(const char *prefix)
{
    struct stat st;
    int error = stat(prefix, &st) != 0 ? errno : S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
    if (error == 0 || error == ENOENT)
        return true;
    TellFailure("cannot use directory ", prefix, error);
    return false;
}

bool WinePrefixUsable()
{
    char prefix[PATH_MAX];
    const char *given = nullptr;

    switch (FindPrefix(prefix, sizeof prefix, &given)) {
    case PrefixNotAbsolute:
        TellValue("invalid directory '", given, "' in WINEPREFIX: not an absolute path\n");
        return false;
    case HomeNotAbsolute:
        TellValue("the home directory '", given, "' is not an absolute path\n");
        return false;
    case NoHome: TellValue("could not determine your home directory\n", nullptr, ""); return false;
    case TooLong: TellFailure("cannot use directory ", given, ENAMETOOLONG); return false;
    default: return PrefixIsFolder(prefix);
    }
}

bool WinePrefixFile(const char *name, char *path, std::size_t size)
{
    char prefix[PATH_MAX];
    const char *given = nullptr;

    if (FindPrefix(prefix, sizeof prefix, &given) != Found)
        return false;
    int n = std::snprintf(path, size, "%s/%s", prefix, name);
    return n > 0 && static_cast<std::size_t>(n) < size;
}
