#include "compat/winreg/hive_values.h"

#include <cstring>

#include "compat/winreg/winreg.h"

bool IsStringType(std::uint32_t type)
{
    return type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ;
}

// A number as Wine's loader reads one in hex (C's strtoul on a 64-bit host):
// spaces, a sign and "0x" may lead; no digits read as 0; one too large for
// 64 bits is all ones; the low 32 bits are kept.
static std::uint32_t ReadLooseNumber(HiveReader *r)
{
    const std::uint64_t max = UINT64_MAX;
    std::uint64_t value = 0;
    bool negative = false, overflow = false;

    HiveSkipBlanks(r);
    if (HivePeek(r) == '+' || HivePeek(r) == '-')
        negative = HiveNext(r) == '-';
    if (HiveAccept(r, "0") && (HiveAccept(r, "x") || HiveAccept(r, "X")) &&
        HexDigitValue(HivePeek(r)) < 0)
        HiveSeek(r, HiveTell(r) - 1); // "0x" and no digit: the number is the 0
    for (int d = HexDigitValue(HivePeek(r)); d >= 0; d = HexDigitValue(HivePeek(r))) {
        HiveNext(r);
        overflow |= value > (max - static_cast<std::uint64_t>(d)) / 16;
        value = value * 16 + static_cast<std::uint64_t>(d);
    }
    if (overflow)
        return UINT32_MAX;
    return static_cast<std::uint32_t>(negative ? 0 - value : value);
}

// After the '=': the type and the form of the data that follows.
static bool ReadDataType(HiveReader *r, std::uint32_t *type, HiveDataForm *form)
{
    *form = QuotedForm;
    if (HiveAccept(r, "\"") || HiveAccept(r, "str:\""))
        *type = REG_SZ;
    else if (HiveAccept(r, "str(2):\""))
        *type = REG_EXPAND_SZ;
    else if (HiveAccept(r, "str(7):\""))
        *type = REG_MULTI_SZ;
    else if (HiveAccept(r, "dword:"))
        *type = REG_DWORD, *form = DwordForm;
    else if (HiveAccept(r, "hex:"))
        *type = REG_BINARY, *form = HexForm;
    else if (HiveAccept(r, "hex(")) {
        *type = ReadLooseNumber(r);
        if (!HiveAccept(r, "):"))
            return false;
        *form = HexForm;
    } else
        return false;
    return true;
}

// At the line's end, a CR before it counted in (no blank is passed over
// right after the colon, but a CR LF line end is one).
static bool AtLineEnd(HiveReader *r)
{
    if (HivePeek(r) != '\r')
        return IsLineEnd(HivePeek(r));
    std::int64_t at = HiveTell(r);
    HiveNext(r);
    bool end = IsLineEnd(HivePeek(r));
    HiveSeek(r, at);
    return end;
}

// Past a '\': the rest of the line is passed over and the data goes on at the
// next line, after its blanks, whatever that holds; only a key line is left
// for the key it opens (the reader stays before its line end).
static bool ContinueAtNextLine(HiveReader *r)
{
    HiveSkipLine(r);
    std::int64_t lineStart = HiveTell(r);
    HiveSkipBlanks(r);
    if (HivePeek(r) != '[')
        return true;
    HiveSeek(r, lineStart - 1);
    return false;
}

// Comma-separated hex bytes of one or two digits, blanks around the commas.
static bool ReadHexData(HiveReader *r, std::uint32_t type, DataSink *sink)
{
    std::uint32_t byte;
    if (AtLineEnd(r))
        return true;
    for (;;) {
        if (HiveAccept(r, "\\")) {
            if (!ContinueAtNextLine(r))
                return false;
            if (AtLineEnd(r))
                return true;
            continue;
        }
        byte = 0;
        if (ReadDigits(r, 16, 2, &byte) == 0)
            return false;
        if (IsStringType(type))
            SinkUtf16Byte(sink, static_cast<unsigned char>(byte));
        else
            SinkByte(sink, static_cast<unsigned char>(byte));
        HiveSkipBlanks(r);
        if (HiveAccept(r, ",")) {
            HiveSkipBlanks(r);
            if (AtLineEnd(r))
                return true;
        } else if (AtLineEnd(r)) {
            return true;
        } else if (HivePeek(r) != '\\') {
            return false; // a byte runs into something that is no separator
        }
    }
}

// The data from its start, as the type and form say; false when it is malformed.
static bool ReadData(HiveReader *r, std::uint32_t type, HiveDataForm form, DataSink *sink)
{
    std::uint32_t number;
    bool ok = true;

    switch (form) {
    case QuotedForm:
        ok = DecodeEscaped(r, '"', sink);
        SinkUnit(sink, 0);
        break;
    case DwordForm:
        number = ReadLooseNumber(r);
        for (int i = 0; i < 4; i++)
            SinkByte(sink, static_cast<unsigned char>(number >> (8 * i)));
        break;
    case HexForm: ok = ReadHexData(r, type, sink); break;
    case NoDataForm: break;
    }
    SinkEnd(sink);
    return ok;
}

// The name after a value line's opening quote, read whole; whether it closed.
static bool ReadQuotedName(HiveReader *r, DataSink *name)
{
    if (TakePlainText(r, '"', name))
        return true;
    bool closed = DecodeEscaped(r, '"', name);
    if (!closed && SinkSettled(name)) {
        DataSink rest; // it can no longer match: only its end is wanted
        SinkForCount(&rest);
        closed = DecodeEscaped(r, '"', &rest);
    }
    return closed;
}

// How ReadHexData goes on through hex data, a byte class at a time.
enum HexClass : unsigned char {
    HexDigitClass,
    HexBlank,
    HexComma,
    HexBackslash,
    HexBracket,
    HexOther
};
enum HexState : unsigned char {
    HexFirst,      // just after the colon: no blank may come first
    HexAfterComma, // blanks may follow a comma
    HexOneDigit,
    HexTwoDigits,
    HexAfterByte, // blanks after a byte
    HexLineStart, // the line the data went on at: blanks, and a key line ends it
    HexStop,      // the data ends here, well-formed or not: the next line is read
    HexGoesOn,    // a '\': the data goes on at the next line
    HexKeyLine,   // a key line, which the data does not take
};

static const HexState HexNext[HexLineStart + 1][HexOther + 1] = {
    // digit, blank, comma, backslash, '[', other
    {HexOneDigit, HexStop, HexStop, HexGoesOn, HexStop, HexStop},             // HexFirst
    {HexOneDigit, HexAfterComma, HexStop, HexGoesOn, HexStop, HexStop},       // HexAfterComma
    {HexTwoDigits, HexAfterByte, HexAfterComma, HexGoesOn, HexStop, HexStop}, // HexOneDigit
    {HexStop, HexAfterByte, HexAfterComma, HexGoesOn, HexStop, HexStop},      // HexTwoDigits
    {HexStop, HexAfterByte, HexAfterComma, HexGoesOn, HexStop, HexStop},      // HexAfterByte
    {HexOneDigit, HexLineStart, HexStop, HexGoesOn, HexKeyLine, HexStop},     // HexLineStart
};

static constexpr HexClass HexClassOf(int c)
{
    if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))
        return HexDigitClass;
    if (IsBlank(c))
        return HexBlank;
    switch (c) {
    case ',': return HexComma;
    case '\\': return HexBackslash;
    case '[': return HexBracket;
    default: return HexOther; // a line end among them
    }
}

struct HexClassTable {
    HexClass of[256];
};

static constexpr HexClassTable MakeHexClassTable()
{
    HexClassTable t{};
    for (int c = 0; c < 256; c++)
        t.of[c] = HexClassOf(c);
    return t;
}

static constexpr HexClassTable HexClasses = MakeHexClassTable();

static bool IsHexPair(const unsigned char *p)
{
    return HexClasses.of[p[0]] == HexDigitClass && HexClasses.of[p[1]] == HexDigitClass;
}

// Passes over hex data from its start, as ReadHexData reads it, to the start
// of the next line to read: the data's own lines are taken, whatever they
// hold, but a key line. Wine writes the bytes in runs of "hh,", which are
// passed over without a step for each byte.
static void SkipHexData(HiveReader *r)
{
    HexState state = HexFirst;
    for (;;) {
        if (r->pos == r->end && !HiveFill(r))
            return; // the file ends the data
        const unsigned char *p = r->buffer + r->pos;
        const unsigned char *end = r->buffer + r->end;
        for (; p < end; p++) {
            if (state != HexOneDigit && state != HexTwoDigits && state != HexAfterByte) {
                const unsigned char *runs = p;
                while (end - p >= 3 && IsHexPair(p) && p[2] == ',')
                    p += 3;
                if (p != runs)
                    state = HexAfterComma;
                if (p == end)
                    break;
            }
            state = HexNext[state][HexClasses.of[*p]];
            if (state == HexStop || state == HexGoesOn) {
                r->pos = static_cast<std::size_t>(p - r->buffer);
                HiveSkipLine(r); // past the rest of this line, '\\' or not
                if (state == HexStop)
                    return;
                state = HexLineStart;
                break;
            }
            if (state == HexKeyLine) {
                r->pos = static_cast<std::size_t>(p - r->buffer);
                return;
            }
        }
        if (p == end)
            r->pos = r->end;
    }
}

bool ReadValueLine(HiveReader *r, DataSink *nameSink, HiveValue *value)
{
    bool named = false;
    if (HiveAccept(r, "@"))
        named = true;
    else if (HiveAccept(r, "\""))
        named = ReadQuotedName(r, nameSink);
    SinkEnd(nameSink);
    if (named) {
        HiveSkipBlanks(r);
        named = HiveAccept(r, "=");
    }
    if (!named) {
        HiveSkipLine(r);
        return false;
    }
    HiveSkipBlanks(r);
    if (!ReadDataType(r, &value->type, &value->form)) {
        value->type = REG_NONE;
        value->form = NoDataForm;
    }
    value->data = HiveTell(r);
    value->size = 0;
    if (value->form == HexForm)
        SkipHexData(r);
    else
        HiveSkipLine(r);
    return true;
}

void MeasureValue(HiveReader *r, HiveValue *value)
{
    DataSink count;

    value->size = 0;
    if (value->form == NoDataForm)
        return;
    SinkForCount(&count);
    HiveSeek(r, value->data);
    if (ReadData(r, value->type, value->form, &count)) {
        value->size = count.length;
    } else {
        value->type = REG_NONE;
        value->form = NoDataForm;
    }
}

void ReadValueData(HiveReader *r, const HiveValue *value, DataSink *sink)
{
    HiveSeek(r, value->data);
    ReadData(r, value->type, value->form, sink);
}

bool ReadValueAsText(HiveReader *r, const HiveValue *value, DataSink *sink)
{
    HiveSeek(r, value->data);
    return ReadData(r, value->form == HexForm ? REG_SZ : value->type, value->form, sink);
}

void ClearValueIndex(ValueIndex *index)
{
    index->count = 0;
    index->incomplete = false;
    std::memset(index->slots, 0, sizeof index->slots);
}

// The slot where the name is, or the empty one where it would go: by a hash
// of its length and its first and last letters, case aside.
static int SlotOf(const ValueIndex *index, const char *name, std::size_t length)
{
    unsigned hash = static_cast<unsigned>(length) * 31;
    if (length > 0)
        hash += FoldCase(static_cast<unsigned char>(name[0])) * 7u +
                FoldCase(static_cast<unsigned char>(name[length - 1]));
    for (int slot = static_cast<int>(hash % ValueSlotCount);; slot = (slot + 1) % ValueSlotCount) {
        int entry = index->slots[slot] - 1;
        if (entry < 0)
            return slot;
        const ValueIndexEntry *e = &index->entries[entry];
        if (e->nameLength == length && SameTextFolded(e->name, name, length))
            return slot;
    }
}

void IndexValue(ValueIndex *index, const DataSink *name, const HiveValue *value)
{
    const char *bytes = reinterpret_cast<const char *>(name->out);
    if (name->length > ValueNameMax) {
        index->incomplete = true;
        return;
    }
    std::size_t length = static_cast<std::size_t>(name->length);
    int slot = SlotOf(index, bytes, length);
    if (index->slots[slot]) {
        index->entries[index->slots[slot] - 1].value = *value;
        return;
    }
    if (index->count == ValueIndexMax) {
        index->incomplete = true;
        return;
    }
    ValueIndexEntry *e = &index->entries[index->count++];
    e->nameLength = length;
    std::memcpy(e->name, bytes, length);
    e->value = *value;
    index->slots[slot] = static_cast<unsigned char>(index->count);
}

bool LookUpValue(const ValueIndex *index, const char *name, HiveValue *value)
{
    std::size_t length = std::strlen(name);
    if (length > ValueNameMax)
        return false;
    int entry = index->slots[SlotOf(index, name, length)] - 1;
    if (entry < 0)
        return false;
    *value = index->entries[entry].value;
    return true;
}
