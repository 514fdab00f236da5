#include "compat/winreg/hive_keys.h"

#include <cstring>

#include "compat/winreg/hive_text.h"

// The reader stands just after a '[' that begins a line.
static void ReadSection(HiveReader *r, const char *path, HiveKey *key)
{
    DataSink name;

    SinkForCompare(&name, path);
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

void FindKey(HiveReader *r, const char *path, HiveKey *key)
{
    key->exists = *path == '\0';
    key->sectionCount = 0;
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
        int previous = at > 0 ? r->buffer[at - 1] : r->before;
        r->pos = at + 1;
        if (previous == '\n')
            ReadSection(r, path, key);
    }
}
