// Wine keeps a prefix's drives and devices as entries of its dosdevices
// folder: "c:" a link to the drive's folder, "unc" the folder of UNC paths,
// "com1" a link to a serial port. The first component of an NT path names
// one of them (or "unix", the Linux root); the names below it are looked up
// one at a time, exactly first and then without regard to case. A name that
// Windows could not have made (empty, "." or "..", or holding a character
// that no Windows name holds) finds nothing.
#include "unix_path/dos_devices.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <cwctype>
#include <iterator>

#include <dirent.h>
#include <locale.h>
#include <mntent.h>
#include <strings.h>
#include <sys/stat.h>

enum {
    NameMax = 255,        // Wine's longest name: UTF-16 units, and bytes of UTF-8
    Replacement = 0xFFFD, // what Wine reads where a name is not UTF-8
    DriveCount = 'z' - 'a' + 1,
};

enum Entry { EntryFound, NoEntry, EntryError };

bool IsFolder(const char *path)
{
    struct stat st;
    return stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

static bool SameFile(const struct stat *a, const struct stat *b)
{
    return a->st_dev == b->st_dev && a->st_ino == b->st_ino;
}

static char LowerAscii(char ch)
{
    return ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : ch;
}

// The next character of a name as Wine reads UTF-8. A byte that starts no
// character, or does not continue one, is U+FFFD; so is an overlong form, a
// surrogate or a value beyond U+10FFFF, covering its first two bytes; and a
// character cut off by the end of the name covers the rest of the name.
static long NextCharacter(const unsigned char **at, const unsigned char *end)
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
        return Replacement;
    }
    if (end - *at < more) {
        *at = end;
        return Replacement;
    }
    for (int i = 1; i <= more; i++) {
        if ((p[i] & 0xC0) != 0x80)
            return Replacement;
        ch = ch << 6 | (p[i] & 0x3F);
        *at = p + i + 1;
        if (i == 1 && more == 3 && (ch < 0x10 || ch >= 0x110))
            return Replacement;
        if (i == 1 && more == 2 && (ch < 0x20 || (ch >= 0x360 && ch < 0x380)))
            return Replacement;
    }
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

static bool SameNameWithoutCase(const char *entry, const char *name, std::size_t n)
{
    const auto *p = reinterpret_cast<const unsigned char *>(entry);
    const auto *q = reinterpret_cast<const unsigned char *>(name);
    const unsigned char *pEnd = p + std::strlen(entry), *qEnd = q + n;

    while (p < pEnd && q < qEnd) {
        if (UpperCase(NextCharacter(&p, pEnd)) != UpperCase(NextCharacter(&q, qEnd)))
            return false;
    }
    return p == pEnd && q == qEnd;
}

std::size_t Utf16Length(const char *text, std::size_t n)
{
    const auto *p = reinterpret_cast<const unsigned char *>(text);
    const unsigned char *end = p + n;
    std::size_t units = 0;

    while (p < end)
        units += NextCharacter(&p, end) >= 0x10000 ? 2 : 1;
    return units;
}

// Adds "/name" to the folder in t as the entry on disk calls it: the name
// itself where it exists, else an entry of the folder that is the same name
// without regard to case, unless exactOnly. A folder that cannot be read is
// an error, but one that does not exist holds no entry.
static Entry FindEntry(PathText *t, const char *name, std::size_t n, bool exactOnly)
{
    std::size_t folder = t->used;
    struct stat st;
    const struct dirent *entry;
    Entry found = NoEntry;

    AppendText(t, "/", 1);
    AppendText(t, name, n);
    if (!t->overflow && n <= NameMax && stat(t->text, &st) == 0)
        return EntryFound;
    CutPathText(t, folder);
    if (exactOnly)
        return NoEntry;
    DIR *dir = opendir(folder > 0 ? t->text : "/");
    if (!dir)
        return errno == ENOENT ? NoEntry : EntryError;
    // One thread, and glibc's readdir_r is deprecated.
    // cppcheck-suppress readdirCalled
    while (found == NoEntry && (entry = readdir(dir)) != nullptr) {
        if (SameNameWithoutCase(entry->d_name, name, n)) {
            AppendText(t, "/", 1);
            AppendString(t, entry->d_name);
            found = EntryFound;
        }
    }
    closedir(dir);
    return found;
}

// Whether each component of rest (separated by single backslashes, one more
// at the end allowed) is a name that Windows could have made: not empty, not
// "." or "..", and, below a drive, without control characters, '/' or any
// of * ? < > | ".
static bool NamesArePlain(const char *rest, bool anyCharacter)
{
    for (const char *at = rest; *at;) {
        std::size_t n = std::strcspn(at, "\\");
        if (n == 0 || (n == 1 && at[0] == '.') || (n == 2 && at[0] == '.' && at[1] == '.'))
            return false;
        for (std::size_t i = 0; i < n && !anyCharacter; i++) {
            if (static_cast<unsigned char>(at[i]) < 0x20 || std::strchr("*?<>|\"/", at[i]))
                return false;
        }
        at += n;
        if (*at == '\\')
            at++;
    }
    return true;
}

// Looks each name of rest up below the folder in t. The last may be missing,
// and is then kept as written, as for a file about to be made; a trailing
// backslash gives a trailing slash.
static bool LookUpNames(PathText *t, const char *rest, bool unixNames, NtLookUp how)
{
    if (!NamesArePlain(rest, unixNames))
        return false;
    if (!*rest) {
        AppendText(t, "/", 1);
        return !t->overflow && IsFolder(t->text);
    }
    for (const char *at = rest; *at;) {
        std::size_t n = std::strcspn(at, "\\");
        bool trailing = at[n] == '\\';
        bool last = at[n + (trailing ? 1 : 0)] == '\0';
        Entry found = FindEntry(t, at, n, unixNames);
        if (found == NoEntry && last && how == LastMayBeMissing && n <= NameMax) {
            AppendText(t, "/", 1);
            AppendText(t, at, n);
            found = EntryFound;
        }
        if (found != EntryFound || t->overflow)
            return false;
        if (last && trailing)
            AppendText(t, "/", 1);
        at += n + (trailing ? 1 : 0);
    }
    return !t->overflow;
}

// The device that is mounted on folder, as the mount table names it (or
// else the table of file systems to mount), where that device exists.
static bool MountedDevice(const char *folder, PathText *t)
{
    static const char *const tables[] = {"/etc/mtab", "/etc/fstab"};
    struct stat root, st;
    struct mntent entry;
    char strings[4096];
    bool found = false;

    if (stat(folder, &root) != 0)
        return false;
    for (const char *table : tables) {
        FILE *f = setmntent(table, "r");
        if (!f)
            continue;
        while (!found && getmntent_r(f, &entry, strings, sizeof strings)) {
            // Network shares have no device to give.
            if (std::strcmp(entry.mnt_type, "nfs") == 0 ||
                std::strcmp(entry.mnt_type, "cifs") == 0 ||
                std::strcmp(entry.mnt_type, "smbfs") == 0 ||
                std::strcmp(entry.mnt_type, "afs") == 0)
                continue;
            if (stat(entry.mnt_dir, &st) == 0 && SameFile(&st, &root) &&
                stat(entry.mnt_fsname, &st) == 0) {
                AppendString(t, entry.mnt_fsname);
                found = true;
            }
        }
        endmntent(f);
        if (found)
            break;
    }
    return found;
}

// A device's own name (no folder below it): its entry in dosdevices, by
// its name in small letters, found by stat; "aux" and "prn" stand for "com1" and "lpt1" where they
// have none, and a drive's name, "c:", for the device mounted on the drive's folder where
// dosdevices has no "c::".
static bool DosDevice(const char *dosdevices, const char *name, std::size_t n, PathText *t)
{
    char device[PATH_MAX];
    struct stat st;

    int at = std::snprintf(device, sizeof device, "%s/", dosdevices);
    if (at < 0 || static_cast<std::size_t>(at) + n + 2 >= sizeof device)
        return false;
    for (std::size_t i = 0; i < n; i++)
        device[at + i] = LowerAscii(name[i]);
    char *own = device + at;
    own[n] = '\0';
    if (n == 2 && own[1] == ':')
        std::strcat(own, ":");
    bool found = stat(device, &st) == 0;
    if (!found && (std::strcmp(own, "aux") == 0 || std::strcmp(own, "prn") == 0)) {
        std::strcpy(own, own[0] == 'a' ? "com1" : "lpt1");
        found = stat(device, &st) == 0;
    }
    if (found) {
        AppendString(t, device);
    } else if (own[1] == ':' && own[2] == ':') {
        own[2] = '\0'; // the drive's own entry
        found = MountedDevice(device, t);
    }
    return found && !t->overflow;
}

// Whether text starts with the component name, whatever its case.
static bool IsComponent(const char *text, const char *name)
{
    std::size_t n = std::strlen(name);
    return strncasecmp(text, name, n) == 0 && (text[n] == '\\' || text[n] == '\0');
}

// The folders of system32 that 32- and 64-bit programs share.
static bool IsSharedFolder(const char *text)
{
    static const char *const shared[] = {"system32\\catroot",      "system32\\catroot2",
                                         "system32\\driversstore", "system32\\drivers\\etc",
                                         "system32\\logfiles",     "system32\\spool"};
    return std::any_of(std::begin(shared), std::end(shared),
                       [text](const char *folder) { return IsComponent(text, folder); });
}

// In a 64-bit prefix winepath runs as a 32-bit program, as "wine winepath"
// starts it, and Wine shows a 32-bit program C:\windows\syswow64 as its
// C:\windows\system32 (but for the folders that 32- and 64-bit programs
// share), C:\windows\system32 as its sysnative, and syswow64's regedit.exe.
// Gives ntPath, or the path redirected in redirected.
static const char *RedirectFor32BitProgram(const char *dosdevices, const char *ntPath,
                                           char *redirected, std::size_t size)
{
    static const char windows[] = "c:\\windows\\";
    const char *with = nullptr, *at = ntPath + sizeof windows - 1;
    std::size_t replaced = 0;
    PathText t;

    if (strncasecmp(ntPath, windows, sizeof windows - 1) != 0)
        return ntPath;
    if (IsComponent(at, "sysnative")) {
        with = "system32", replaced = 9;
    } else if (IsComponent(at, "regedit.exe")) {
        with = "syswow64\\regedit.exe", replaced = 11;
    } else if (IsComponent(at, "system32")) {
        with = IsSharedFolder(at) ? nullptr : "syswow64", replaced = 8;
    }
    StartPathText(&t, redirected, size);
    AppendString(&t, dosdevices);
    AppendString(&t, "/c:/windows/syswow64");
    if (!with || t.overflow || !IsFolder(redirected))
        return ntPath;
    StartPathText(&t, redirected, size);
    AppendText(&t, ntPath, sizeof windows - 1);
    AppendString(&t, with);
    AppendString(&t, at + replaced);
    return t.overflow ? ntPath : redirected;
}

bool LinuxPathOfNtPath(const char *dosdevices, const char *ntPath, NtLookUp how,
                       PathText *linuxPath)
{
    char redirected[PATH_MAX];
    ntPath = RedirectFor32BitProgram(dosdevices, ntPath, redirected, sizeof redirected);
    std::size_t head = std::strcspn(ntPath, "\\"); // up to the first backslash, even for "unix/"
    std::size_t n = std::strcspn(ntPath, "\\/");   // the entry of dosdevices
    char entry[NameMax + 1];
    struct stat st;

    if (n == 0 || Utf16Length(ntPath, head) > NameMax)
        return false;
    for (std::size_t i = 0; i < head; i++) {
        if (static_cast<unsigned char>(ntPath[i]) < 0x20 || std::strchr("*?<>|\"", ntPath[i]))
            return false;
    }
    for (std::size_t i = 0; i < n; i++)
        entry[i] = LowerAscii(ntPath[i]);
    entry[n] = '\0';
    CutPathText(linuxPath, 0);
    if (ntPath[n] == '\0')
        return DosDevice(dosdevices, ntPath, n, linuxPath);
    const char *rest = ntPath + n;
    bool unixNames = std::strcmp(entry, "unix") == 0;
    if (!unixNames && std::strchr(rest, '/'))
        return false;
    AppendString(linuxPath, dosdevices);
    AppendText(linuxPath, "/", 1);
    AppendString(linuxPath, entry);
    if (linuxPath->overflow)
        return false;
    // A drive's entry is not looked for: a path below a missing one is kept as written.
    bool drive = Utf16Length(ntPath, n) == 2 && ntPath[n - 1] == ':';
    if (!drive && lstat(linuxPath->text, &st) != 0 && errno == ENOENT) {
        if (!unixNames)
            return false;
        CutPathText(linuxPath, 0); // the Linux root
    }
    rest++;
    if (*rest == '\\')
        rest++; // a second backslash after the entry is allowed
    return LookUpNames(linuxPath, rest, unixNames, how);
}

// How long path is without its last component (and the separators before
// it), passing over "." and taking ".." as a step back up.
static std::size_t ParentLength(const char *path, std::size_t len)
{
    int level = 0;

    while (level < 1 && len > 1) {
        std::size_t start = len;
        while (start > 1 && path[start - 1] != '/')
            start--;
        std::size_t n = len - start;
        if (n == 2 && path[start] == '.' && path[start + 1] == '.')
            level--;
        else if (n != 1 || path[start] != '.')
            level++;
        while (start > 1 && path[start - 1] == '/')
            start--;
        len = start;
    }
    return len;
}

char DriveHolding(const char *dosdevices, const char *path, std::size_t *below)
{
    struct stat drives[DriveCount], st;
    bool present[DriveCount];
    char buffer[PATH_MAX];
    std::size_t len = std::strlen(path);

    for (int i = 0; i < DriveCount; i++) {
        int n = std::snprintf(buffer, sizeof buffer, "%s/%c:", dosdevices, 'a' + i);
        present[i] =
            n > 0 && static_cast<std::size_t>(n) < sizeof buffer && stat(buffer, &drives[i]) == 0;
    }
    while (len > 1 && path[len - 1] == '/')
        len--;
    if (len == 0 || len >= sizeof buffer)
        return 0;
    std::memcpy(buffer, path, len);
    buffer[len] = '\0';
    for (;;) {
        if (stat(buffer, &st) == 0 && S_ISDIR(st.st_mode)) {
            for (int i = 0; i < DriveCount; i++) {
                if (present[i] && SameFile(&drives[i], &st)) {
                    *below = len;
                    return static_cast<char>('a' + i);
                }
            }
        }
        if (len <= 1)
            return 0;
        len = ParentLength(buffer, len);
        buffer[len] = '\0';
    }
}
