// winepath -u maps a Windows path in three steps, and so does this file:
// Windows makes it an NT path (nt_path.cpp), Wine looks that up below the
// prefix's dosdevices folder (dos_devices.cpp), and where that finds
// nothing, winepath tries the path without its last component, then without
// two, and adds what it cut off as written.
#include "unix_path/unix_path.h"

#include <climits>
#include <cstring>

#include <sys/stat.h>

#include "compat/wine_prefix/wine_prefix.h"
#include "unix_path/dos_devices.h"
#include "unix_path/nt_path.h"
#include "unix_path/path_text.h"

enum { UnixPathSize = PATH_MAX };

enum MapResult {
    Mapped,
    NotFound,      // a shorter path may map
    Rejected,      // winepath prints an empty line
    KeptAsWritten, // too long, or not for Wine to map: shown as it is
};

static bool IsSeparator(char ch)
{
    return ch == '\\' || ch == '/';
}

// %NAME%, as the shell writes a reference to be expanded.
static bool HasReference(const char *path)
{
    for (const char *open = std::strchr(path, '%'); open; open = std::strchr(open + 1, '%')) {
        std::size_t n = std::strcspn(open + 1, "%\\/");
        if (n > 0 && open[1 + n] == '%')
            return true;
    }
    return false;
}

// Wine gives drive Z:, where it is the root of the file system, as plain
// Linux paths.
static void DropRootDrive(const char *dosdevices, PathText *t)
{
    std::size_t n = std::strlen(dosdevices);
    struct stat z, root;

    if (std::strncmp(t->text, dosdevices, n) != 0 || std::strncmp(t->text + n, "/z:/", 4) != 0)
        return;
    t->text[n + 3] = '\0';
    bool isRoot = stat(t->text, &z) == 0 && stat("/", &root) == 0 && z.st_dev == root.st_dev &&
                  z.st_ino == root.st_ino;
    t->text[n + 3] = '/';
    if (isRoot) {
        t->used -= n + 3;
        std::memmove(t->text, t->text + n + 3, t->used + 1);
    }
}

// The first n bytes of path, as wine_get_unix_file_name gives them.
static MapResult MapWhole(const char *path, std::size_t n, const char *dosdevices, PathText *t)
{
    char nt[UnixPathSize];
    PathText ntPath;

    StartPathText(&ntPath, nt, sizeof nt);
    bool made = NtPathOf(dosdevices, path, n, &ntPath);
    if (ntPath.overflow)
        return KeptAsWritten;
    bool found = made && LinuxPathOfNtPath(dosdevices, nt, LastMayBeMissing, t);
    if (t->overflow)
        return KeptAsWritten;
    if (!found)
        return NotFound;
    DropRootDrive(dosdevices, t);
    return Mapped;
}

// What winepath -u prints: the path mapped whole, or else the longest head
// of it that maps (cut at a separator, never the first character) and the
// rest as written with slashes. A component cut off that holds one of
// * ? < > | " gives nothing.
static MapResult MapPath(const char *path, const char *dosdevices, PathText *t)
{
    std::size_t end = std::strlen(path);

    for (;;) {
        MapResult result = MapWhole(path, end, dosdevices, t);
        if (result == Mapped) {
            for (const char *rest = path + end; *rest; rest++)
                AppendText(t, IsSeparator(*rest) ? "/" : rest, 1);
            return t->overflow ? KeptAsWritten : Mapped;
        }
        if (result != NotFound)
            return result;
        std::size_t at = end;
        while (at > 1 && !IsSeparator(path[at - 1]))
            at--;
        if (at <= 1)
            return Rejected;
        for (std::size_t i = at; i < end; i++) {
            if (std::strchr("*?<>|\"", path[i]))
                return Rejected;
        }
        end = at - 1;
    }
}

void UnixPathOf(const char *windowsPath, char *linuxPath, std::size_t size)
{
    char dosdevices[UnixPathSize];
    PathText t;
    MapResult result = KeptAsWritten; // what cannot be mapped is shown as it is

    StartPathText(&t, linuxPath, size);
    if (size == 0)
        return;
    if (IsFullyQualified(windowsPath) && !HasReference(windowsPath) &&
        WinePrefixFile("dosdevices", dosdevices, sizeof dosdevices))
        result = MapPath(windowsPath, dosdevices, &t);
    if (result == Rejected) {
        CutPathText(&t, 0);
    } else if (result == KeptAsWritten) {
        StartPathText(&t, linuxPath, size); // nothing of a mapping that did not fit
        AppendString(&t, windowsPath);
    }
}
