#include "compat/winreg/hive_keys.h"

#include <cstdint>
#include <cstring>

#include "compat/winreg/hive_text.h"

enum { NeedleMax = 512 };

// The start of a path as a section line writes it: each separator escaped as
// two '\', other bytes as they are. It ends before the first byte that would
// be written otherwise (not plain ASCII, or '[', ']', '"'), so that a raw name
// the same as it so far is the same name so far.
struct Needle {
    unsigned char bytes[NeedleMax];
    bool pairSecond[NeedleMax]; // the second byte of a written separator
    std::size_t length;
    bool whole; // it is all of the path
};

static void MakeNeedle(const char *path, Needle *n)
{
    n->length = 0;
    for (; *path && n->length + 2 <= NeedleMax; path++) {
        unsigned char c = static_cast<unsigned char>(*path);
        if (c < ' ' || c >= 0x7F || c == '[' || c == ']' || c == '"')
            break;
        n->bytes[n->length] = c;
        n->pairSecond[n->length++] = false;
        if (c == '\\') {
            n->bytes[n->length] = c;
            n->pairSecond[n->length++] = true;
        }
    }
    n->whole = *path == '\0';
}

int KeysIn(const char *path, std::size_t n)
{
    int keys = n > 0 ? 1 : 0;
    for (std::size_t i = 0; i < n; i++)
        keys += path[i] == '\\';
    return keys;
}

// One pass, for the key at path and, when links is set, the keys above it;
// or, when only is set, for that one value of the key alone.
struct KeyPass {
    const char *path;
    int count; // keys on the path, the key itself the last
    Needle needle;
    bool exists;
    ValueIndex *values; // the key's, unless only is set
    KeyPathLinks *links;
    const char *only;
    bool onlyFound;
    HiveValue onlyValue;
};

// Where a pass is, short of a section of a key on the path: in another
// key's, or before the first key line. BelowKey: a name seen at once to be
// of a key below the key, which makes the key exist.
enum { OtherKey = -1, Undecided = -2, BeforeKeys = -3, BelowKey = -4 };

// Whether the raw name from raw[0] closes on its line within the n bytes in
// view: an unescaped ']' comes before a line end.
static bool ClosesInView(const unsigned char *raw, std::size_t n)
{
    for (std::size_t i = 0; i < n; i++) {
        if (raw[i] == ']')
            return true;
        if (IsLineEnd(raw[i]))
            return false;
        if (raw[i] == '\\') {
            i++; // an escape, whatever it escapes, is no ']'
            if (i == n || IsLineEnd(raw[i]))
                return false;
        }
    }
    return false;
}

// After the whole path, at raw[0] with n bytes in view: a separator and a
// plain byte begin a name below the key. BelowKey when it closes, OtherKey
// when the line ends first, Undecided when the view ends first or the
// bytes say nothing so plain.
static int AfterWholePath(const unsigned char *raw, std::size_t n)
{
    if (n < 3 || raw[0] != '\\' || raw[1] != '\\')
        return Undecided;
    unsigned char c = raw[2];
    if (c <= ' ' || c >= 0x7F || c == '\\' || c == ']' || c == '[' || c == '"')
        return Undecided;
    if (ClosesInView(raw + 2, n - 2))
        return BelowKey;
    const void *nl = std::memchr(raw, '\n', n);
    return nl ? OtherKey : Undecided;
}

// A section line's name, seen in the window without decoding: the number of
// keys on the path that it names (all of them for the key itself), OtherKey,
// or Undecided. The same bytes are the same text, a plain ASCII byte other
// than the needle's, case aside, is other text, and an unescaped ']' ends the
// name; an escape, a byte above ASCII, the end of the window or of the needle
// leave the answer to the full decode.
static int NameAtOnce(const HiveReader *r, const KeyPass *p)
{
    const Needle *n = &p->needle;
    std::size_t avail;
    const unsigned char *raw = HiveInView(r, &avail);
    std::size_t limit = avail < n->length ? avail : n->length;
    std::size_t i = 0;
    for (; i + 8 <= limit; i += 8) { // most names share their first words with the path
        std::uint64_t a, b;
        std::memcpy(&a, raw + i, 8);
        std::memcpy(&b, n->bytes + i, 8);
        if (a != b)
            break;
    }
    for (; i < limit; i++) {
        unsigned char c = raw[i];
        if (c == n->bytes[i])
            continue;
        if (c == ']' && n->bytes[i] == '\\' && !n->pairSecond[i]) {
            std::size_t pairs = 0; // the name ends where the path has a separator
            for (std::size_t j = 0; j < i; j++)
                pairs += n->pairSecond[j];
            return KeysIn(p->path, i - pairs);
        }
        if (c == '\\' || c >= 0x80 || c == ']' || c == '\n' || n->pairSecond[i])
            return Undecided;
        if (FoldCase(c) != FoldCase(n->bytes[i]))
            return OtherKey;
    }
    if (i < n->length || !n->whole || i == avail)
        return Undecided;
    unsigned char c = raw[i];
    if (c == ']')
        return p->count;
    if (c > ' ' && c < 0x7F && c != '\\')
        return OtherKey; // text goes on past the path: another key, or one below the root
    return AfterWholePath(raw + i, avail - i);
}

// The section line at the reader, just after its '[': how many keys on the
// path it names, or OtherKey. One below the key makes the key exist.
static int ReadSectionName(HiveReader *r, KeyPass *p)
{
    int keys = NameAtOnce(r, p);
    if (keys == BelowKey) {
        p->exists = true;
        return OtherKey;
    }
    if (keys != Undecided)
        return keys;
    DataSink name;
    SinkForComparePath(&name, p->path);
    bool closed = DecodeEscaped(r, ']', &name);
    SinkEnd(&name);
    if (!closed)
        return OtherKey;
    if (SinkMatchedBelow(&name)) {
        p->exists = true;
        return OtherKey;
    }
    if (SinkMatched(&name))
        return p->count;
    if (name.differs || name.length >= name.expectLength || name.length == 0)
        return OtherKey;
    std::size_t n = static_cast<std::size_t>(name.length); // the path's start, as text
    if (p->path[n] == '\\')
        return KeysIn(p->path, n);
    if (p->path[n - 1] == '\\')
        return KeysIn(p->path, n - 1); // written with a separator at its end
    return OtherKey;
}

static const char LinkValueName[] = "SymbolicLinkValue";

static bool IsLinkValueName(const char *name, std::uint64_t length)
{
    const std::size_t n = sizeof LinkValueName - 1;
    return length == n && SameTextFolded(name, LinkValueName, n);
}

static void SetTarget(KeyPass *p, int keys, const HiveValue *value)
{
    p->links->keys[keys - 1].hasTarget = true;
    p->links->keys[keys - 1].target = *value;
}

// A value of the key's into its index, and a link's target where it is one.
static void TakeValue(KeyPass *p, int keys, const char *name, std::uint64_t length,
                      const HiveValue *value)
{
    IndexValue(p->values, name, length, value);
    if (p->links && keys > 0 && IsLinkValueName(name, length))
        SetTarget(p, keys, value);
}

// A line of a section of the key that is keys long on the path, after its
// blanks and other than a key line; the reader goes on to the next line.
static void ReadSectionLine(HiveReader *r, KeyPass *p, int keys)
{
    int c = HivePeek(r);
    if (c == '#') {
        if (p->links && keys > 0 && HiveAccept(r, "#link"))
            p->links->keys[keys - 1].isLink = true;
        HiveSkipLine(r);
        return;
    }
    if (c != '"' && c != '@') {
        HiveSkipLine(r);
        return;
    }
    DataSink name;
    HiveValue value;
    if (keys < p->count || p->only) {
        SinkForCompare(&name, keys < p->count ? LinkValueName : p->only);
        if (!ReadValueLine(r, &name, &value) || !SinkMatched(&name))
            return;
        if (keys < p->count) {
            SetTarget(p, keys, &value);
        } else {
            p->onlyFound = true;
            p->onlyValue = value;
        }
        return;
    }
    PlainName plain; // most lines: their name as it lies in the window
    if (ReadPlainValueLine(r, &plain, &value)) {
        TakeValue(p, keys, plain.bytes, plain.length, &value);
        return;
    }
    unsigned char bytes[ValueNameMax];
    SinkForStore(&name, bytes, sizeof bytes);
    if (ReadValueLine(r, &name, &value))
        TakeValue(p, keys, reinterpret_cast<const char *>(bytes), name.length, &value);
}

// Whether the lines of a section that names keys keys on the path are read:
// the key's own, and those of the keys above it when links are asked for.
static bool ReadsSection(const KeyPass *p, int keys)
{
    return keys == p->count || (keys > 0 && p->links);
}

// Whether the text after "#arch=" names an architecture Wine knows: the
// line is "win32" or "win64" (a CR before its line feed dropped, as Wine
// drops it where no zero byte came first).
static bool NamesKnownArch(HiveReader *r)
{
    if (!HiveAccept(r, "win32") && !HiveAccept(r, "win64"))
        return false;
    if (HiveAccept(r, "\r"))
        return HivePeek(r) == '\n';
    return IsLineEnd(HivePeek(r));
}

// A line before the first key line, after its blanks and other than a key
// line: whether Wine stops loading the file there, as at an "#arch=" line
// that names no architecture it knows. The reader goes on to the next line.
static bool EndsTheHive(HiveReader *r)
{
    bool ends = HiveAccept(r, "#arch=") && !NamesKnownArch(r);
    HiveSkipLine(r);
    return ends;
}

static int Passes;

int HivePassCount()
{
    return Passes;
}

void ResetHivePassCount()
{
    Passes = 0;
}

static void Pass(HiveReader *r, KeyPass *p)
{
    Passes++;
    HiveSeek(r, 0);
    int at = BeforeKeys; // or the section the reader is in, when one of ours
    for (;;) {
        if (at == OtherKey) {
            // Only lines that open a section matter: look for '[' rather than every line end.
            if (!HiveFindAtLineStart(r, '['))
                return;
        } else {
            HiveSkipBlanks(r);
            int c = HivePeek(r);
            if (c < 0)
                return;
            if (c != '[') {
                if (at != BeforeKeys)
                    ReadSectionLine(r, p, at);
                else if (EndsTheHive(r))
                    return;
                continue;
            }
            HiveNext(r);
        }
        at = ReadSectionName(r, p);
        if (at == p->count)
            p->exists = true;
        if (at >= 0 && ReadsSection(p, at))
            HiveSkipLine(r);
        else
            at = OtherKey;
    }
}

static void StartPass(KeyPass *p, const char *path)
{
    p->path = path;
    p->count = KeysIn(path, std::strlen(path));
    MakeNeedle(path, &p->needle);
    p->exists = *path == '\0';
    p->values = nullptr;
    p->links = nullptr;
    p->only = nullptr;
    p->onlyFound = false;
}

// Where each key on the path ends in it.
static void StartLinks(const char *path, int count, KeyPathLinks *links)
{
    links->count = 0;
    for (std::size_t i = 0; path[i] && links->count < count; i++) {
        if (path[i + 1] != '\\' && path[i + 1] != '\0')
            continue;
        KeyOnPath *k = &links->keys[links->count++];
        k->end = i + 1;
        k->isLink = false;
        k->hasTarget = false;
    }
}

void FindKey(HiveReader *r, const char *path, HiveKey *key, KeyPathLinks *links)
{
    KeyPass p;
    StartPass(&p, path);
    key->path = path;
    ClearValueIndex(&key->values);
    p.values = &key->values;
    if (links) {
        links->count = 0;
        if (p.count <= HiveKeyPathMax / 2) {
            StartLinks(path, p.count, links);
            p.links = links;
        }
    }
    Pass(r, &p);
    key->exists = p.exists;
}

bool FindValue(HiveReader *r, const HiveKey *key, const char *name, HiveValue *value)
{
    bool found = LookUpValue(&key->values, name, value);
    if (!found && !IndexHolds(&key->values, name)) {
        KeyPass p; // the index could not hold the name: look for it alone
        StartPass(&p, key->path);
        p.only = name;
        Pass(r, &p);
        found = p.onlyFound;
        if (found)
            *value = p.onlyValue;
    }
    if (found)
        MeasureValue(r, value);
    return found;
}

// The sections that say something of links, in the file's order, as the
// pass that notes them met them: the name each opens, decoded, and what its
// lines say. Bounded: a hive with more is followed a pass for each link.
enum { NotedMax = 256, NotedNamesMax = 32 * 1024 };
struct NotedSection {
    std::size_t name;   // where its name starts in NotedNames
    std::size_t length; // the name's length
    bool isLink;
    bool hasTarget;
    HiveValue target;
};
static NotedSection Noted[NotedMax];
static int NotedCount;
static unsigned char NotedNames[NotedNamesMax];
static std::size_t NotedNamesUsed;
static char NotedPrefix[HiveKeyPathMax];

// The section whose name begins at offset, noted once it says something of
// links: its name decoded then, as few sections do. False when the table is
// full.
static bool NoteSection(HiveReader *r, std::int64_t offset, NotedSection **at)
{
    if (*at)
        return true;
    if (NotedCount == NotedMax)
        return false;
    std::int64_t back = HiveTell(r);
    HiveSeek(r, offset);
    DataSink name;
    SinkForStore(&name, NotedNames + NotedNamesUsed, NotedNamesMax - NotedNamesUsed);
    DecodeEscaped(r, ']', &name);
    SinkEnd(&name);
    HiveSeek(r, back);
    if (name.length > name.capacity)
        return false;
    *at = &Noted[NotedCount++];
    (*at)->name = NotedNamesUsed;
    (*at)->length = static_cast<std::size_t>(name.length);
    (*at)->isLink = (*at)->hasTarget = false;
    NotedNamesUsed += (*at)->length;
    return true;
}

// The line at the reader, when its line feed is in view: its length before it.
static bool LineInView(const HiveReader *r, const unsigned char **line, std::size_t *n)
{
    std::size_t avail;
    *line = HiveInView(r, &avail);
    const void *nl = std::memchr(*line, '\n', avail);
    if (!nl)
        return false;
    *n = static_cast<std::size_t>(static_cast<const unsigned char *>(nl) - *line);
    return true;
}

// Whether the n bytes at p hold a zero or a '\', which only the byte by
// byte reads below take as Wine does.
static bool HoldsZeroOrEscape(const unsigned char *p, std::size_t n)
{
    return std::memchr(p, '\0', n) || std::memchr(p, '\\', n);
}

// A value line, after its blanks, whose name cannot be SymbolicLinkValue
// and whose data cannot go on to the next line (only hex data does), seen
// in view without decoding: the reader goes on to the next line. False,
// with the reader where it was, when that takes the full read.
static bool PassesOverValueLine(HiveReader *r)
{
    const unsigned char *line;
    std::size_t n, i = 1;
    if (!LineInView(r, &line, &n) || n < 2)
        return false;
    if (line[0] == '"') {
        unsigned char c = line[1];
        if (c >= 0x80 || c == '\\' || FoldCase(c) == FoldCase('S'))
            return false;
        const void *quote = std::memchr(line + 1, '"', n - 1);
        if (quote) {
            i = static_cast<std::size_t>(static_cast<const unsigned char *>(quote) - line) + 1;
            if (HoldsZeroOrEscape(line + 1, i - 1))
                return false;
        } else {
            i = n; // no name that closes: the line names no value
        }
    }
    while (i < n && IsBlank(line[i]))
        i++;
    if (i < n && line[i] == '=') {
        for (i++; i < n && IsBlank(line[i]);)
            i++;
        if (n - i >= 3 && std::memcmp(line + i, "hex", 3) == 0)
            return false;
    }
    HiveSkip(r, n + 1);
    return true;
}

// A line of the section whose name begins at offset, after its blanks: a
// "#link" line or a SymbolicLinkValue is noted. False when the table is full.
static bool NoteSectionLine(HiveReader *r, std::int64_t offset, NotedSection **at)
{
    int c = HivePeek(r);
    if (c == '#' && HiveAccept(r, "#link")) {
        HiveSkipLine(r);
        if (!NoteSection(r, offset, at))
            return false;
        (*at)->isLink = true;
        return true;
    }
    if (c != '"' && c != '@') {
        HiveSkipLine(r);
        return true;
    }
    if (PassesOverValueLine(r))
        return true;
    DataSink name;
    HiveValue value;
    SinkForCompare(&name, LinkValueName);
    if (!ReadValueLine(r, &name, &value) || !SinkMatched(&name))
        return true;
    if (!NoteSection(r, offset, at))
        return false;
    (*at)->hasTarget = true;
    (*at)->target = value;
    return true;
}

// Where the first ']' of the n bytes at p lies that no '\' escapes (an odd
// run of them before it), or n.
static std::size_t UnescapedClose(const unsigned char *p, std::size_t n)
{
    for (std::size_t at = 0; at < n; at++) {
        const void *close = std::memchr(p + at, ']', n - at);
        if (!close)
            return n;
        at = static_cast<std::size_t>(static_cast<const unsigned char *>(close) - p);
        std::size_t run = 0;
        while (run < at && p[at - 1 - run] == '\\')
            run++;
        if (run % 2 == 0)
            return at;
    }
    return n;
}

// Whether the section name at the reader, just after its '[', closes on
// its line; the reader goes on to the next line.
static bool SectionCloses(HiveReader *r)
{
    const unsigned char *line;
    std::size_t n;
    if (LineInView(r, &line, &n)) {
        std::size_t upTo = UnescapedClose(line, n);
        if (!std::memchr(line, '\0', upTo)) {
            HiveSkip(r, n + 1);
            return upTo < n;
        }
    }
    for (;;) {
        int c = HiveNext(r);
        if (IsLineEnd(c))
            return false;
        if (c == ']')
            break;
        if (c == '\\' && IsLineEnd(HiveNext(r)))
            return false;
    }
    HiveSkipLine(r);
    return true;
}

// From the first line of a section whose name closed: whether none of its
// lines in view can say anything of links, seen at their first bytes alone,
// before a key line in view ends it; the reader then moves on to that line.
// A line that may is a "#l" or a '"' and a name that may be
// SymbolicLinkValue, after blanks, hex data going on to it or not (the full
// read tells that); at such a line, or where the view ends first, the reader
// stays where it was.
static bool PassesOverSection(HiveReader *r)
{
    std::size_t n;
    const unsigned char *view = HiveInView(r, &n);
    for (std::size_t at = 0;;) { // at a line's start
        std::size_t i = at;
        while (i < n && IsBlank(view[i]))
            i++;
        if (i + 1 >= n)
            return false;
        unsigned char c = view[i], next = view[i + 1];
        if (c == '[') {
            HiveSkip(r, at);
            return true;
        }
        if ((c == '#' && next == 'l') ||
            (c == '"' && (next >= 0x80 || next == '\\' || FoldCase(next) == 'S')))
            return false;
        const void *nl = std::memchr(view + i, '\n', n - i);
        if (!nl)
            return false;
        at = static_cast<std::size_t>(static_cast<const unsigned char *>(nl) - view) + 1;
    }
}

bool NoteLinks(HiveReader *r)
{
    Passes++;
    NotedCount = 0;
    NotedNamesUsed = 0;
    HiveSeek(r, 0);
    bool inKeys = false;
    bool readable = false; // the section's name closed, so its lines count
    std::int64_t offset = 0;
    NotedSection *section = nullptr;
    for (;;) {
        HiveSkipBlanks(r);
        int c = HivePeek(r);
        if (c < 0)
            return true;
        if (c == '[') {
            HiveNext(r);
            offset = HiveTell(r);
            readable = SectionCloses(r);
            section = nullptr;
            inKeys = true;
            if (readable && PassesOverSection(r))
                continue; // most sections say nothing of links
        } else if (!inKeys) {
            if (EndsTheHive(r))
                return true;
        } else if (!readable) {
            HiveSkipLine(r);
        } else if (!NoteSectionLine(r, offset, &section)) {
            return false;
        }
    }
}

// Whether the noted section names the key that path's first n bytes name.
static bool NamesKey(const NotedSection *section, const char *path, std::size_t n)
{
    std::memcpy(NotedPrefix, path, n);
    NotedPrefix[n] = '\0';
    DataSink name;
    SinkForComparePath(&name, NotedPrefix);
    for (std::size_t i = 0; i < section->length && !SinkSettled(&name); i++)
        SinkByte(&name, NotedNames[section->name + i]);
    SinkEnd(&name);
    return SinkMatched(&name);
}

void NotedLinks(const char *path, KeyPathLinks *links)
{
    int count = KeysIn(path, std::strlen(path));
    links->count = 0;
    if (count > HiveKeyPathMax / 2)
        return;
    StartLinks(path, count, links);
    for (int k = 0; k < links->count; k++) {
        KeyOnPath *key = &links->keys[k];
        for (int i = 0; i < NotedCount; i++) {
            if (!NamesKey(&Noted[i], path, key->end))
                continue;
            key->isLink = key->isLink || Noted[i].isLink;
            if (Noted[i].hasTarget) {
                key->hasTarget = true;
                key->target = Noted[i].target;
            }
        }
    }
}
