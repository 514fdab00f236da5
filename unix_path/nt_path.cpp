// Windows makes every path plain before it opens it ("Naming Files, Paths,
// and Namespaces" and "File path formats on Windows systems" describe how),
// and Wine does the same before it looks the path up on disk:
//  - "\\?\" (and "\??\") paths are taken as written;
//  - a last component that is a legacy device name (CON, PRN, AUX, NUL,
//    COM1 to COM9, LPT1 to LPT9, CONIN$, CONOUT$, with any extension or
//    trailing blanks) names the device, where the folder before it exists;
//  - any other path gets its root from its kind ("C:\", "\\server\share\",
//    "\\.\", or the current folder for a relative one), and after the root
//    its separators become backslashes, runs of them one, "." goes, ".."
//    takes the component before it along (never the root), a component
//    followed by a separator loses one trailing dot, and the path loses its
//    trailing dots and blanks.
// (Wine drops one dot of "...\" too, where the documentation keeps such a
// name whole; what Wine does is what counts here.)
#include "unix_path/nt_path.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

#include "unix_path/dos_devices.h"

enum PathKind {
    VerbatimPath,      // \\?\C:\x, \??\C:\x
    DevicePath,        // \\.\C:\x, \\?/C:\x
    RootDevicePath,    // \\. and \\?
    UncPath,           // \\server\share\x
    DrivePath,         // C:\x
    DriveRelativePath, // C:x
    RootedPath,        // \x, on the current drive
    RelativePath,      // x
};

static bool IsSeparator(char ch)
{
    return ch == '\\' || ch == '/';
}

// How long the drive of path is, "C" in "C:": any one UTF-16 unit before a
// colon (Wine has entries only for letters, but looks any up).
static std::size_t DriveLength(const char *path, std::size_t n)
{
    for (std::size_t k = 1; k <= 3 && k < n; k++) {
        if (path[k] == ':')
            return Utf16Length(path, k) == 1 ? k : 0;
    }
    return 0;
}

static PathKind KindOf(const char *path, std::size_t n)
{
    if ((n >= 4 && std::memcmp(path, "\\\\?\\", 4) == 0) ||
        (n >= 5 && std::memcmp(path, "\\??\\", 4) == 0))
        return VerbatimPath;
    if (n >= 1 && IsSeparator(path[0])) {
        if (n < 2 || !IsSeparator(path[1]))
            return RootedPath;
        if (n < 3 || (path[2] != '.' && path[2] != '?'))
            return UncPath;
        if (n >= 4 && IsSeparator(path[3]))
            return DevicePath;
        return n >= 4 ? UncPath : RootDevicePath;
    }
    std::size_t drive = DriveLength(path, n);
    if (drive == 0)
        return RelativePath;
    return drive + 1 < n && IsSeparator(path[drive + 1]) ? DrivePath : DriveRelativePath;
}

static char UpperAscii(char ch)
{
    return ch >= 'a' && ch <= 'z' ? static_cast<char>(ch - 'a' + 'A') : ch;
}

// Whether a is b (in capitals) without regard to case.
static bool SameAsciiWithoutCase(const char *a, const char *b, std::size_t n)
{
    for (std::size_t i = 0; i < n; i++) {
        if (UpperAscii(a[i]) != b[i])
            return false;
    }
    return true;
}

// Where the last component of path starts and how long its device name is,
// when it is one.
static bool FindDeviceName(const char *path, std::size_t n, PathKind kind, std::size_t *start,
                           std::size_t *length)
{
    static const char *const names[] = {"AUX", "CON", "NUL", "PRN", "CONIN$", "CONOUT$"};
    std::size_t at = kind == DrivePath || kind == DriveRelativePath ? DriveLength(path, n) + 1 : 0;

    if (kind == VerbatimPath || kind == DevicePath || kind == UncPath)
        return false;
    for (std::size_t i = at; i < n; i++) {
        if (IsSeparator(path[i]))
            at = i + 1;
    }
    std::size_t end = at;
    while (end < n && path[end] != '.' && path[end] != ':')
        end++;
    while (end > at && path[end - 1] == ' ')
        end--;
    const char *name = path + at;
    std::size_t len = end - at;
    bool device = len == 4 &&
                  (SameAsciiWithoutCase(name, "COM", 3) || SameAsciiWithoutCase(name, "LPT", 3)) &&
                  name[3] >= '1' && name[3] <= '9';
    for (const char *known : names)
        device = device || (len == std::strlen(known) && SameAsciiWithoutCase(name, known, len));
    *start = at;
    *length = len;
    return device;
}

// Whether the first n bytes of path name a folder that exists.
static bool IsExistingFolder(const char *dosdevices, const char *path, std::size_t n)
{
    char nt[PATH_MAX], found[PATH_MAX];
    PathText ntPath, linuxPath;

    StartPathText(&ntPath, nt, sizeof nt);
    StartPathText(&linuxPath, found, sizeof found);
    return n > 0 && NtPathOf(dosdevices, path, n, &ntPath) && !ntPath.overflow &&
           LinuxPathOfNtPath(dosdevices, nt, AllMustExist, &linuxPath) && IsFolder(found);
}

// Appends Linux text from a drive's folder on, as the rest of a Windows path.
static void AppendBelowDrive(PathText *t, char drive, const char *rest)
{
    char root[] = "X:\\";

    root[0] = static_cast<char>(drive - 'a' + 'A');
    AppendString(t, root);
    while (*rest == '/')
        rest++;
    for (; *rest; rest++)
        AppendText(t, *rest == '/' ? "\\" : rest, 1);
}

// The current folder as Wine sets it when it starts, from the Linux one
// ($PWD where that is the same folder, so that links stay as the shell
// shows them) on the drive that holds it most closely. Made plain, it must
// still be a folder (not so for a Linux name with a trailing dot), else it
// is C:\windows. It ends with a backslash.
static void AppendCurrentFolder(const char *dosdevices, PathText *t)
{
    char here[PATH_MAX], folder[PATH_MAX], nt[PATH_MAX], found[PATH_MAX];
    PathText f, ntPath, linuxPath;
    const char *pwd = std::getenv("PWD");
    struct stat a, b;
    std::size_t below = 0;
    char drive = 0;

    if (getcwd(here, sizeof here) &&
        (!pwd || stat(pwd, &a) != 0 ||
         (stat(here, &b) == 0 && (a.st_dev != b.st_dev || a.st_ino != b.st_ino))))
        pwd = here;
    if (pwd)
        drive = DriveHolding(dosdevices, pwd, &below);
    StartPathText(&f, folder, sizeof folder);
    StartPathText(&ntPath, nt, sizeof nt);
    StartPathText(&linuxPath, found, sizeof found);
    if (drive) {
        AppendBelowDrive(&f, drive, pwd + below);
        AppendText(&f, "\\", 1);
    }
    if (drive && !f.overflow && NtPathOf(dosdevices, folder, f.used, &ntPath) && !ntPath.overflow &&
        LinuxPathOfNtPath(dosdevices, nt, AllMustExist, &linuxPath) && IsFolder(found))
        AppendString(t, nt);
    else
        AppendString(t, "C:\\windows");
    if (t->used > 0 && t->text[t->used - 1] != '\\')
        AppendText(t, "\\", 1);
}

// A path that starts with '/' may be a Linux path: Wine looks it up as one
// and gives it on the drive that holds it.
static bool AppendLinuxPath(const char *dosdevices, const char *path, std::size_t n, PathText *t)
{
    char nt[PATH_MAX], found[PATH_MAX];
    PathText ntPath, linuxPath;
    std::size_t below = 0;

    StartPathText(&ntPath, nt, sizeof nt);
    StartPathText(&linuxPath, found, sizeof found);
    AppendString(&ntPath, "unix");
    AppendText(&ntPath, path, n);
    if (ntPath.overflow || !LinuxPathOfNtPath(dosdevices, nt, LastMayBeMissing, &linuxPath))
        return false;
    char drive = DriveHolding(dosdevices, found, &below);
    if (drive)
        AppendBelowDrive(t, drive, found + below);
    return drive != 0;
}

// Where the components after the root of a path made whole start: after
// \\server\share\, \\.\ or C:\.
static std::size_t RootLength(const char *path, std::size_t n, PathKind kind)
{
    std::size_t at = 2;

    if (kind != UncPath)
        return kind == DrivePath ? DriveLength(path, n) + 2 : 4;
    for (int part = 0; part < 2; part++) {
        while (at < n && !IsSeparator(path[at]))
            at++;
        while (at < n && IsSeparator(path[at]))
            at++;
    }
    return at;
}

// The path made whole: its root by its kind, then the rest as written.
static void AppendFullPath(const char *dosdevices, const char *path, std::size_t n, PathKind kind,
                           PathText *t)
{
    char current[PATH_MAX];
    PathText c;
    std::size_t drive = DriveLength(path, n);

    StartPathText(&c, current, sizeof current);
    if (kind == DriveRelativePath || kind == RootedPath || kind == RelativePath)
        AppendCurrentFolder(dosdevices, &c);
    switch (kind) {
    case UncPath:
    case DevicePath:
    case DrivePath: AppendText(t, path, n); break;
    case RootDevicePath: AppendString(t, "\\\\.\\"); break;
    case DriveRelativePath:
        if (drive == 1 && UpperAscii(path[0]) == current[0]) {
            AppendString(t, current);
        } else {
            AppendText(t, path, drive + 1);
            AppendText(t, "\\", 1);
        }
        AppendText(t, path + drive + 1, n - drive - 1);
        break;
    case RootedPath:
        if (path[0] == '/' && AppendLinuxPath(dosdevices, path, n, t))
            return;
        AppendText(t, current, 2); // the current drive
        AppendText(t, path, n);
        break;
    case RelativePath:
    case VerbatimPath:
        AppendString(t, current);
        AppendText(t, path, n);
        break;
    }
}

// Makes the components after root plain, in place.
static void Canonicalise(PathText *t, std::size_t root)
{
    char *s = t->text;
    std::size_t n = t->used, w, r;

    if (n == 0)
        return;
    root = std::min(root, n);
    for (r = 0; r < n; r++) {
        if (s[r] == '/')
            s[r] = '\\';
    }
    w = root > 1 ? root : 1;
    for (r = w; r < n; r++) {
        if (s[r] != '\\' || s[w - 1] != '\\')
            s[w++] = s[r];
    }
    n = w;
    for (r = w = root; r < n;) {
        std::size_t end = r;
        while (end < n && s[end] != '\\')
            end++;
        std::size_t len = end - r;
        bool separator = end < n;
        bool dots = (len == 1 || len == 2) && s[r] == '.' && s[r + len - 1] == '.';
        if (dots && len == 2 && w > root) {
            w--; // the component before, without its separator
            while (w > root && s[w - 1] != '\\')
                w--;
        }
        if (dots) {
            if (!separator && w > root)
                w--; // a last "." or ".." takes the separator before it along
        } else {
            std::size_t keep = separator && len > 0 && s[end - 1] == '.' ? len - 1 : len;
            std::memmove(s + w, s + r, keep);
            w += keep;
            if (separator)
                s[w++] = '\\';
        }
        r = separator ? end + 1 : end;
    }
    while (w > root && (s[w - 1] == '.' || s[w - 1] == ' '))
        w--;
    t->used = w;
    s[w] = '\0';
}

bool IsFullyQualified(const char *path)
{
    PathKind kind = KindOf(path, std::strlen(path));
    return kind != RelativePath && kind != DriveRelativePath && kind != RootedPath;
}

bool NtPathOf(const char *dosdevices, const char *path, std::size_t n, PathText *ntPath)
{
    char full[PATH_MAX];
    PathText f;
    std::size_t start, length;
    PathKind kind = KindOf(path, n);

    if (n == 0 || std::strspn(path, " ") >= n)
        return false;
    if (kind == VerbatimPath) {
        AppendText(ntPath, path + 4, n - 4);
        return true;
    }
    if (FindDeviceName(path, n, kind, &start, &length)) {
        if (!IsExistingFolder(dosdevices, path, start))
            return false;
        AppendText(ntPath, path + start, length);
        return true;
    }
    StartPathText(&f, full, sizeof full);
    AppendFullPath(dosdevices, path, n, kind, &f);
    if (f.overflow) {
        ntPath->overflow = true;
        return false;
    }
    kind = KindOf(full, f.used);
    Canonicalise(&f, RootLength(full, f.used, kind));
    if (kind == UncPath) {
        AppendString(ntPath, "UNC\\");
        AppendString(ntPath, full + 2);
    } else {
        AppendString(ntPath, full + (kind == DrivePath ? 0 : 4));
    }
    return true;
}
