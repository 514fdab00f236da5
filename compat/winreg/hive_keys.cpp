#include "compat/winreg/hive_keys.h"

#include <cstring>

#include "compat/winreg/hive_text.h"

// The reader stands just after a '[' that begins a line.
static void ReadSection(HiveReader *r, const char *path, HiveKey *key)
{
    DataSink name;

    SinkForComparePath(&name, path);
    bool closed = DecodeEscaped(r, ']', &name);
    SinkEnd(&name);
    if (closed && SinkMatchedBelow(&name))
        key->exists = true;
    if (closed && SinkMatched(&name)) {
        key->exists = true;
        HiveSkipLine(r);
        if (key->sectionCount < KeySectionMax)
            key->sections[key->sectionCount++] = HiveTell(r);
    }
}

enum { NeedleMax = 64 };

// The start of a path as a section line writes it: each separator escaped as
// two '\', other bytes as they are. It ends before the first byte that would
// be written otherwise (not plain ASCII, or '[', ']', '"'), so that a raw name
// the same as it so far is the same name so far.
struct Needle {
    unsigned char bytes[NeedleMax];
    bool pairSecond[NeedleMax]; // the second byte of a written separator
    std::size_t length;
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
}

// Whether the raw name at the reader (just after a '[') already differs from
// the needle's path, seen in the buffer without decoding: the same bytes are
// the same text, and a plain ASCII byte other than the needle's, case aside,
// is other text. An escape, a byte above ASCII, the end of the name, of the
// buffer or of the needle leaves the answer to the full decode.
static bool DiffersAtOnce(const HiveReader *r, const Needle *n)
{
    const unsigned char *raw = r->buffer + r->pos;
    std::size_t limit = r->end - r->pos < n->length ? r->end - r->pos : n->length;
    std::size_t i = 0;
    while (i + 8 <= limit && std::memcmp(raw + i, n->bytes + i, 8) == 0)
        i += 8; // most names share their first words with the path
    for (; i < limit; i++) {
        unsigned char c = raw[i];
        if (c == n->bytes[i])
            continue;
        if (c == '\\' || c >= 0x80 || c == ']' || c == '\n' || n->pairSecond[i])
            return false;
        if (FoldCase(c) != FoldCase(n->bytes[i]))
            return true;
    }
    return false;
}

void FindKey(HiveReader *r, const char *path, HiveKey *key)
{
    key->exists = *path == '\0';
    key->sectionCount = 0;
    Needle needle;
    MakeNeedle(path, &needle);
    HiveSeek(r, 0);
    // Only lines that open a section matter: look for '[' rather than every line end.
    for (;;) {
        const unsigned char *start = r->buffer + r->pos;
        const void *hit = std::memchr(start, '[', r->end - r->pos);
        if (!hit) {
            r->pos = r->end;
            if (!HiveFill(r))
                return;
            continue;
        }
        std::size_t at =
            static_cast<std::size_t>(static_cast<const unsigned char *>(hit) - r->buffer);
        bool lineStart = HiveLineBegunAt(r, at); // a key line may have blanks before its '['
        r->pos = at + 1;
        if (lineStart && !DiffersAtOnce(r, &needle))
            ReadSection(r, path, key);
    }
}
