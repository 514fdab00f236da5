#include "compat/winreg/hive_links.h"

#include <cstring>

#include "compat/winreg/hive_text.h"

enum { UserPathMax = 256, LinkTextMax = HiveKeyPathMax + UserPathMax };

// Wine's own user, whose registry user.reg holds, under the registry's root.
static const char WineUser[] = "User\\S-1-5-21-0-0-0-1000";

// Large, so kept out of the stack: what the passes over the path find, how
// deep in links each key on it was reached, a link's target.
static KeyPathLinks Links;
static unsigned char Depths[HiveKeyPathMax / 2];
static unsigned char NewDepths[HiveKeyPathMax / 2];
static char LinkText[LinkTextMax];
static char NewPath[HiveKeyPathMax];

// The length of the component at *at, once the separators before it are
// passed over; 0 at the end. As Wine reads a link's target, separators
// between components may be doubled.
static std::size_t NextComponent(const char **at)
{
    while (**at == '\\')
        (*at)++;
    return std::strcspn(*at, "\\");
}

// Appends the components at text, joined by one '\', to out (of length *n).
static bool AppendComponents(const char *text, char *out, std::size_t *n, std::size_t size)
{
    for (std::size_t len; (len = NextComponent(&text)) > 0; text += len) {
        if (*n + 1 + len >= size)
            return false;
        if (*n > 0)
            out[(*n)++] = '\\';
        std::memcpy(out + *n, text, len);
        *n += len;
    }
    out[*n] = '\0';
    return true;
}

// The text that s stored in text, as a string; false when it did not fit or
// holds a zero.
static bool TakeText(const DataSink *s, char *text)
{
    if (s->length >= LinkTextMax)
        return false;
    std::size_t n = static_cast<std::size_t>(s->length);
    text[n] = '\0';
    return std::strlen(text) == n;
}

// The user whose registry the file is, as its second line names it
// (";; All keys relative to REGISTRY\\User\\S-1-5-21-..."): the components
// after the registry's root. Wine writes that line; where it says nothing
// of the kind, the file is Wine's own user's.
static void ReadUser(HiveReader *r, char *user)
{
    DataSink s;
    std::strcpy(user, WineUser);
    HiveSeek(r, 0);
    HiveSkipLine(r); // the header
    if (!HiveAccept(r, ";; All keys relative to "))
        return;
    SinkForStore(&s, reinterpret_cast<unsigned char *>(LinkText), LinkTextMax);
    DecodeEscaped(r, '\n', &s); // to the line's end
    SinkEnd(&s);
    if (!TakeText(&s, LinkText))
        return;
    std::size_t n = std::strlen(LinkText);
    if (n > 0 && LinkText[n - 1] == '\r')
        LinkText[n - 1] = '\0';
    const char *at = LinkText;
    std::size_t len = NextComponent(&at);
    if (len != 8 || !SameTextFolded(at, "REGISTRY", 8))
        return;
    char named[UserPathMax];
    n = 0;
    if (AppendComponents(at + len, named, &n, sizeof named) && n > 0)
        std::strcpy(user, named);
}

// The target that s stored in LinkText, as a path's text: a zero in it is
// part of a name to Wine (a string's own zero ends its last name), and
// becomes PathZero. False when it did not fit.
static bool TakeTarget(const DataSink *s)
{
    if (s->length >= LinkTextMax)
        return false;
    std::size_t n = static_cast<std::size_t>(s->length);
    for (std::size_t i = 0; i < n; i++)
        if (LinkText[i] == '\0')
            LinkText[i] = static_cast<char>(PathZero);
    LinkText[n] = '\0';
    return true;
}

// The path in this hive of the key that a link's target names, into path
// (HiveKeyPathMax bytes). Wine reads the value's data as UTF-16 text,
// whatever the value's type: "\Registry\", then the names below the
// registry's root.
static bool ReadTarget(HiveReader *r, const HiveValue *value, const char *user, char *path)
{
    DataSink s;
    SinkForStore(&s, reinterpret_cast<unsigned char *>(LinkText), LinkTextMax);
    if (!ReadValueAsText(r, value, &s) || !TakeTarget(&s))
        return false;
    const std::size_t root = sizeof "\\Registry\\" - 1;
    if (std::strlen(LinkText) <= root || !SameTextFolded(LinkText, "\\Registry\\", root) ||
        LinkText[root] == '\\')
        return false;
    const char *at = LinkText + root;
    for (std::size_t len; (len = NextComponent(&user)) > 0; user += len, at += len) {
        if (NextComponent(&at) != len || !SameTextFolded(at, user, len))
            return false; // another user's registry, or the machine's: not in this file
    }
    std::size_t n = 0;
    return AppendComponents(at, path, &n, HiveKeyPathMax);
}

// The path with its first keys, up to the link, replaced by the link's
// target (in NewPath), each key of which lies one link deeper.
static bool Retarget(char *path, int link)
{
    const char *rest = path + Links.keys[link].end;
    std::size_t n = std::strlen(NewPath);
    if (n == 0 && *rest == '\\')
        rest++; // the target is the root
    if (n + std::strlen(rest) >= HiveKeyPathMax)
        return false;
    int targetKeys = KeysIn(NewPath, n);
    for (int i = 0; i < targetKeys; i++)
        NewDepths[i] = static_cast<unsigned char>(Depths[link] + 1);
    for (int i = link + 1; i < Links.count; i++)
        NewDepths[targetKeys + i - link - 1] = Depths[i];
    std::memcpy(Depths, NewDepths, sizeof Depths);
    std::strcat(NewPath, rest);
    std::strcpy(path, NewPath);
    return true;
}

bool ResolveKey(HiveReader *r, const char *path, char *resolved, HiveKey *key)
{
    char user[UserPathMax] = "";
    if (std::strlen(path) >= HiveKeyPathMax)
        return false;
    std::strcpy(resolved, path);
    std::memset(Depths, 0, sizeof Depths);
    bool noted = false; // the hive's links are noted: no pass for each
    for (int follows = 0;; follows++) {
        if (noted)
            NotedLinks(resolved, &Links);
        else
            FindKey(r, resolved, key, &Links);
        int link = 0;
        while (link < Links.count && !Links.keys[link].isLink)
            link++;
        if (link == Links.count) {
            if (noted)
                FindKey(r, resolved, key);
            return key->exists;
        }
        if (Depths[link] >= LinkDepthMax || follows == LinkFollowMax || !Links.keys[link].hasTarget)
            return false;
        if (follows == 0)
            noted = NoteLinks(r);
        if (!*user)
            ReadUser(r, user);
        if (!ReadTarget(r, &Links.keys[link].target, user, NewPath) || !Retarget(resolved, link))
            return false;
    }
}
