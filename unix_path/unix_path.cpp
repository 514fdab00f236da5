// Wine maps a Windows path in two steps, and so does this file: first the
// path is made plain as Windows does (separators, "." and "..", trailing dots
// and spaces), then each component is looked up below the drive's entry in
// dosdevices, exactly first and then without regard to case. When a folder
// on the way is missing, Wine maps the path up to the last separator instead
// and adds the rest as written; so does MapPath.
#include "unix_path/unix_path.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <cwctype>

#include <dirent.h>
#include <locale.h>
#include <sys/stat.h>

#include "compat/wine_prefix/wine_prefix.h"

enum { UnixPathSize = PATH_MAX };

enum MapResult {
    Mapped,
    NotFound,      // a folder on the way is missing: a shorter path may map
    Rejected,      // Wine gives no path at all
    KeptAsWritten, // too long, or not for Wine to map: shown as it is
};

// A Windows path made absolute and plain: its components, each ended by a zero.
struct FullPath {
    char drive; // 'a' to 'z', or 0 for a UNC path
    char names[UnixPathSize];
    std::size_t used;
    std::size_t count;
    bool trailingSeparator;
};

struct PathText {
    char *text;
    std::size_t size;
    std::size_t used;
    bool overflow;
};

static bool IsSeparator(char ch)
{
    return ch == '\\' || ch == '/';
}

static bool IsDriveLetter(char ch)
{
    return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z');
}

static char LowerDrive(char ch)
{
    return ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : ch;
}

static bool IsAbsolute(const char *path)
{
    return (IsDriveLetter(path[0]) && path[1] == ':' && IsSeparator(path[2])) ||
           (IsSeparator(path[0]) && IsSeparator(path[1]));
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

static void Append(PathText *t, const char *text, std::size_t n)
{
    if (t->overflow || n >= t->size - t->used) {
        t->overflow = true;
        return;
    }
    std::memcpy(t->text + t->used, text, n);
    t->used += n;
    t->text[t->used] = '\0';
}

static void AppendString(PathText *t, const char *text)
{
    Append(t, text, std::strlen(text));
}

// Where the path's components start, and which drive it is on: "X:" and
// "\\?\X:" name the drive, "\\" starts a UNC path, a lone "\" is the root of
// the current drive (Z:, where Wine runs from a folder outside its drives).
static bool ReadRoot(const char *path, std::size_t end, char *drive, std::size_t *rest)
{
    if (end >= 2 && IsDriveLetter(path[0]) && path[1] == ':') {
        *drive = LowerDrive(path[0]);
        *rest = 2;
    } else if (end >= 6 && IsSeparator(path[0]) && IsSeparator(path[1]) &&
               (path[2] == '?' || path[2] == '.') && IsSeparator(path[3]) &&
               IsDriveLetter(path[4]) && path[5] == ':') {
        *drive = LowerDrive(path[4]);
        *rest = 6;
    } else if (end >= 2 && IsSeparator(path[0]) && IsSeparator(path[1])) {
        *drive = 0;
        *rest = 2;
    } else if (end >= 1 && IsSeparator(path[0])) {
        *drive = 'z';
        *rest = 1;
    } else {
        return false;
    }
    return true;
}

static void DropLastName(FullPath *full)
{
    if (full->count == 0 || (full->drive == 0 && full->count <= 2))
        return; // not above the root, nor above a UNC share
    full->used--;
    while (full->used > 0 && full->names[full->used - 1] != '\0')
        full->used--;
    full->count--;
}

// One component as Windows keeps it: the last loses its trailing dots and
// spaces, any other one a single trailing dot.
static bool AddName(FullPath *full, const char *name, std::size_t n, bool last)
{
    if ((n == 1 && name[0] == '.') || (n == 2 && name[0] == '.' && name[1] == '.')) {
        if (n == 2)
            DropLastName(full);
        return true;
    }
    if (last) {
        while (n > 0 && (name[n - 1] == '.' || name[n - 1] == ' '))
            n--;
        if (n == 0) {
            full->trailingSeparator = true;
            return true;
        }
    } else if (name[n - 1] == '.' && (n < 2 || name[n - 2] != '.')) {
        n--;
    }
    if (n + 1 > sizeof full->names - full->used)
        return false;
    std::memcpy(full->names + full->used, name, n);
    full->used += n;
    full->names[full->used++] = '\0';
    full->count++;
    return true;
}

static MapResult MakeFullPath(const char *path, std::size_t end, FullPath *full)
{
    std::size_t at;

    full->used = full->count = 0;
    full->trailingSeparator = end > 0 && IsSeparator(path[end - 1]);
    if (!ReadRoot(path, end, &full->drive, &at))
        return Rejected;
    while (at < end) {
        if (IsSeparator(path[at])) {
            at++;
            continue;
        }
        std::size_t start = at;
        while (at < end && !IsSeparator(path[at]))
            at++;
        if (!AddName(full, path + start, at - start, at == end))
            return KeptAsWritten;
    }
    for (std::size_t i = 0; i < full->used; i++) {
        unsigned char ch = static_cast<unsigned char>(full->names[i]);
        if (std::strchr("*?<>|\"", ch) && ch != '\0')
            return Rejected;
        if (ch > 0 && ch < 32)
            return NotFound;
    }
    return Mapped;
}

// The next character of UTF-8 text, or -1 (one byte used) where it is not UTF-8.
static long NextCharacter(const unsigned char **at)
{
    const unsigned char *p = *at;
    int more;
    long ch;

    *at = p + 1;
    if (p[0] < 0x80)
        return p[0];
    if (p[0] >= 0xC2 && p[0] < 0xE0) {
        more = 1;
        ch = p[0] & 0x1F;
    } else if (p[0] >= 0xE0 && p[0] < 0xF0) {
        more = 2;
        ch = p[0] & 0x0F;
    } else if (p[0] >= 0xF0 && p[0] < 0xF5) {
        more = 3;
        ch = p[0] & 0x07;
    } else {
        return -1;
    }
    for (int i = 1; i <= more; i++) {
        if ((p[i] & 0xC0) != 0x80)
            return -1;
        ch = (ch << 6) | (p[i] & 0x3F);
    }
    *at = p + 1 + more;
    return ch;
}

// Wine compares names in UTF-16, without regard to case: letters of the
// basic plane that pair one capital with one small letter (not the long s,
// nor title-case letters), the rest exactly.
static long UpperCase(long ch)
{
    static locale_t unicode = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));

    if (ch >= 'a' && ch <= 'z')
        return ch - 'a' + 'A';
    if (ch < 0x80 || ch >= 0x10000 || !unicode)
        return ch;
    wint_t upper = towupper_l(static_cast<wint_t>(ch), unicode);
    if (towlower_l(upper, unicode) != static_cast<wint_t>(ch))
        return ch;
    return static_cast<long>(upper);
}

static bool SameNameWithoutCase(const char *a, const char *b)
{
    const unsigned char *p = reinterpret_cast<const unsigned char *>(a);
    const unsigned char *q = reinterpret_cast<const unsigned char *>(b);

    while (*p && *q) {
        const unsigned char *p0 = p, *q0 = q;
        long x = NextCharacter(&p), y = NextCharacter(&q);
        if (x < 0 || y < 0 ? *p0 != *q0 || p - p0 != q - q0 : UpperCase(x) != UpperCase(y))
            return false;
    }
    return *p == *q;
}

// The first entry of folder whose name is name without regard to case.
static bool FindWithoutCase(const char *folder, const char *name, char *found, std::size_t size)
{
    DIR *dir = opendir(*folder ? folder : "/");
    const struct dirent *entry;
    bool matched = false;

    if (!dir)
        return false;
    // One thread, and glibc's readdir_r is deprecated.
    // cppcheck-suppress readdirCalled
    while (!matched && (entry = readdir(dir)) != nullptr) {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0)
            continue;
        matched = SameNameWithoutCase(entry->d_name, name) && std::strlen(entry->d_name) < size;
        if (matched)
            std::strcpy(found, entry->d_name);
    }
    closedir(dir);
    return matched;
}

// A folder, or a link that leads to one.
static bool IsFolder(const char *path)
{
    struct stat st;
    return stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

// Adds "/name" to the path in t, as the entry on disk calls it. A missing last
// component is kept as written, as for a file about to be made.
static MapResult LookUp(PathText *t, const char *name, bool last)
{
    std::size_t parent = t->used;
    struct stat st;

    Append(t, "/", 1);
    AppendString(t, name);
    if (t->overflow)
        return KeptAsWritten;
    if (lstat(t->text, &st) != 0) {
        int error = errno;
        char found[NAME_MAX + 1];
        t->text[parent] = '\0';
        bool matched = FindWithoutCase(t->text, name, found, sizeof found);
        t->text[parent] = '/';
        if (!matched)
            return last && error == ENOENT ? Mapped : NotFound;
        t->used = parent + 1;
        AppendString(t, found);
        if (t->overflow)
            return KeptAsWritten;
    }
    if (!last && !IsFolder(t->text))
        return NotFound;
    return Mapped;
}

static bool IsFileSystemRoot(const char *path)
{
    struct stat st, root;
    return stat(path, &st) == 0 && stat("/", &root) == 0 && st.st_dev == root.st_dev &&
           st.st_ino == root.st_ino;
}

// Wine's drive Z: on the root of the file system gives plain Linux paths. A
// drive's own folder maps only where it is one: not where dosdevices lacks
// the drive, nor where its entry leads nowhere or to a file.
static MapResult MapRoot(const FullPath *full, const char *dosdevices, PathText *t)
{
    char drive[] = "/x:";

    drive[1] = full->drive;
    AppendString(t, dosdevices);
    AppendString(t, full->drive ? drive : "/unc");
    if (t->overflow)
        return KeptAsWritten;
    if (full->drive == 0)
        return IsFolder(t->text) && full->count > 0 ? Mapped : NotFound;
    if (full->drive == 'z' && IsFileSystemRoot(t->text)) {
        t->used = 0;
        t->text[0] = '\0';
    } else if (full->count == 0 && !IsFolder(t->text)) {
        return NotFound;
    }
    return Mapped;
}

static MapResult MapFullPath(const char *path, std::size_t end, const char *dosdevices, PathText *t)
{
    FullPath full;
    MapResult result = MakeFullPath(path, end, &full);
    const char *name = full.names;

    t->used = 0;
    t->overflow = false;
    t->text[0] = '\0';
    if (result == Mapped)
        result = MapRoot(&full, dosdevices, t);
    for (std::size_t i = 0; result == Mapped && i < full.count; i++) {
        result = LookUp(t, name, i + 1 == full.count);
        name += std::strlen(name) + 1;
    }
    if (result == Mapped && (full.trailingSeparator || full.count == 0))
        Append(t, "/", 1);
    return result == Mapped && t->overflow ? KeptAsWritten : result;
}

// Maps the longest head of path that maps, then adds the rest as written.
static MapResult MapPath(const char *path, const char *dosdevices, PathText *t)
{
    std::size_t end = std::strlen(path);

    for (;;) {
        MapResult result = MapFullPath(path, end, dosdevices, t);
        if (result == Mapped) {
            for (const char *rest = path + end; *rest; rest++)
                Append(t, IsSeparator(*rest) ? "/" : rest, 1);
            return t->overflow ? KeptAsWritten : Mapped;
        }
        if (result != NotFound)
            return result;
        std::size_t at = end;
        while (at > 0 && !IsSeparator(path[at - 1]))
            at--;
        if (at == 0)
            return Rejected;
        end = at - 1;
    }
}

void UnixPathOf(const char *windowsPath, char *linuxPath, std::size_t size)
{
    char dosdevices[UnixPathSize];
    PathText t = {linuxPath, size, 0, false};
    MapResult result = KeptAsWritten; // what cannot be mapped is shown as it is

    if (size == 0)
        return;
    linuxPath[0] = '\0';
    if (IsAbsolute(windowsPath) && !HasReference(windowsPath) &&
        WinePrefixFile("dosdevices", dosdevices, sizeof dosdevices))
        result = MapPath(windowsPath, dosdevices, &t);
    if (result == Rejected) {
        linuxPath[0] = '\0';
    } else if (result == KeptAsWritten) {
        linuxPath[0] = '\0'; // nothing of a mapping that did not fit
        t.used = 0;
        t.overflow = false;
        AppendString(&t, windowsPath);
    }
}
