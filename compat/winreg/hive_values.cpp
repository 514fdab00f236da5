#include "compat/winreg/hive_values.h"

#include <cstring>

#include "compat/winreg/winreg.h"

bool IsStringType(std::uint32_t type)
{
    return type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ;
}

// A number as Wine's loader reads one in hex (C's strtoul on a 64-bit host):
// spaces, a sign and "0x" may lead; one too large for 64 bits is all ones;
// the low 32 bits are kept. Without digits it is 0, and digits is false.
static std::uint32_t ReadLooseNumber(HiveReader *r, bool *digits)
{
    const std::uint64_t max = UINT64_MAX;
    std::uint64_t value = 0;
    bool negative = false, overflow = false;

    HiveSkipBlanks(r);
    if (HivePeek(r) == '+' || HivePeek(r) == '-')
        negative = HiveNext(r) == '-';
    *digits = HiveAccept(r, "0");
    if (*digits && (HiveAccept(r, "x") || HiveAccept(r, "X")) && HexDigitValue(HivePeek(r)) < 0)
        HiveSeek(r, HiveTell(r) - 1); // "0x" and no digit: the number is the 0
    for (int d = HexDigitValue(HivePeek(r)); d >= 0; d = HexDigitValue(HivePeek(r))) {
        HiveNext(r);
        *digits = true;
        overflow |= value > (max - static_cast<std::uint64_t>(d)) / 16;
        value = value * 16 + static_cast<std::uint64_t>(d);
    }
    if (overflow)
        return UINT32_MAX;
    return static_cast<std::uint32_t>(negative ? 0 - value : value);
}

// "hex(N):" after its "hex(": N as a loose number, and where strtoul reads
// no digits, nothing, so that "):" must come at once.
static bool ReadHexType(HiveReader *r, std::uint32_t *type)
{
    std::int64_t start = HiveTell(r);
    bool digits;
    *type = ReadLooseNumber(r, &digits);
    if (!digits)
        HiveSeek(r, start);
    return HiveAccept(r, "):");
}

// After the '=': the type and the form of the data that follows.
static bool ReadDataType(HiveReader *r, std::uint32_t *type, HiveDataForm *form)
{
    *form = QuotedForm;
    switch (HivePeek(r)) { // each form told by its first byte before its whole text
    case '"':
        HiveNext(r);
        *type = REG_SZ;
        return true;
    case 's':
        if (HiveAccept(r, "str:\""))
            *type = REG_SZ;
        else if (HiveAccept(r, "str(2):\""))
            *type = REG_EXPAND_SZ;
        else if (HiveAccept(r, "str(7):\""))
            *type = REG_MULTI_SZ;
        else
            return false;
        return true;
    case 'd': *type = REG_DWORD, *form = DwordForm; return HiveAccept(r, "dword:");
    case 'h':
        *type = REG_BINARY, *form = HexForm;
        if (HiveAccept(r, "hex:"))
            return true;
        return HiveAccept(r, "hex(") && ReadHexType(r, type);
    default: return false;
    }
}

// Past a '\': the rest of the line is passed over and the data goes on at the
// next line, after its blanks, whatever that holds; false at the file's end,
// where Wine reads no more line, and at a key line, which is left for the key
// it opens (the reader stays before its line end).
static bool ContinueAtNextLine(HiveReader *r)
{
    HiveSkipLine(r);
    std::int64_t lineStart = HiveTell(r);
    if (HivePeek(r) < 0)
        return false;
    HiveSkipBlanks(r);
    if (HivePeek(r) != '[')
        return true;
    HiveSeek(r, lineStart - 1);
    return false;
}

// A byte of hex data to sink, which is null when only the data's end is wanted.
static void GiveHexByte(DataSink *sink, std::uint32_t type, unsigned char byte)
{
    if (!sink)
        return;
    if (IsStringType(type))
        SinkUtf16Byte(sink, byte);
    else
        SinkByte(sink, byte);
}

static bool IsHexDigit(int c)
{
    return HexDigitValue(c) >= 0;
}

// Each byte's value as a hex digit, or NotHexDigit: a table, for the runs below.
enum : unsigned char { NotHexDigit = 16 };

struct HexDigitTable {
    unsigned char of[256];
};

static constexpr HexDigitTable MakeHexDigitTable()
{
    HexDigitTable t{};
    for (int c = 0; c < 256; c++) {
        int d = HexDigitValue(c);
        t.of[c] = static_cast<unsigned char>(d < 0 ? NotHexDigit : d);
    }
    return t;
}

static constexpr HexDigitTable HexDigits = MakeHexDigitTable();

// Sixteen characters of "hh," bytes, told apart at once (the compiler's
// vectors: SSE2 or NEON where there is one), for data that is only passed
// over; phase is where the first of them lies in its "hh,". The lanes of
// commas, for each phase, are all ones.
using Chars16 = unsigned char __attribute__((vector_size(16)));
using Lanes16 = signed char __attribute__((vector_size(16)));

struct CommaLanes {
    signed char of[3][16];
};

static constexpr CommaLanes MakeCommaLanes()
{
    CommaLanes c{};
    for (int phase = 0; phase < 3; phase++)
        for (int i = 0; i < 16; i++)
            c.of[phase][i] = static_cast<signed char>((phase + i) % 3 == 2 ? -1 : 0);
    return c;
}

static constexpr CommaLanes Commas = MakeCommaLanes();

static bool HexCharsAt(const unsigned char *p, int phase)
{
    Chars16 x;
    std::memcpy(&x, p, sizeof x);
    Chars16 folded = x | 0x20;
    Lanes16 digit = ((x >= '0') & (x <= '9')) | ((folded >= 'a') & (folded <= 'f'));
    Lanes16 comma;
    std::memcpy(&comma, Commas.of[phase], sizeof comma);
    Lanes16 ok = (digit & ~comma) | ((x == ',') & comma);
    std::uint64_t half[2];
    std::memcpy(half, &ok, sizeof half);
    return (half[0] & half[1]) == UINT64_MAX;
}

// Bytes written "hh," one after another from p, as Wine writes hex data;
// where they end.
static const unsigned char *HexRun(const unsigned char *p, const unsigned char *end,
                                   std::uint32_t type, DataSink *sink)
{
    if (!sink) { // sixteen bytes at a time, then eight (Wine writes 25 to a line)
        while (end - p >= 48 && HexCharsAt(p, 0) && HexCharsAt(p + 16, 1) && HexCharsAt(p + 32, 2))
            p += 48;
        if (end - p >= 24 && HexCharsAt(p, 0) && HexCharsAt(p + 8, 2))
            p += 24;
    }
    for (; end - p >= 3 && p[2] == ','; p += 3) {
        unsigned high = HexDigits.of[p[0]], low = HexDigits.of[p[1]];
        if (high == NotHexDigit || low == NotHexDigit)
            break;
        GiveHexByte(sink, type, static_cast<unsigned char>(high * 16 + low));
    }
    return p;
}

// Such bytes taken from the window at once, over the lines they go on to as
// Wine wraps them (a '\' that ends the line, then blanks and more bytes);
// whether there were any.
static bool TakeHexRuns(HiveReader *r, std::uint32_t type, DataSink *sink)
{
    std::size_t n;
    const unsigned char *start = HiveInView(r, &n);
    const unsigned char *end = start + n;
    const unsigned char *p = HexRun(start, end, type, sink);
    while (end - p >= 2 && p[0] == '\\' && p[1] == '\n') {
        const unsigned char *next = p + 2;
        while (next < end && IsBlank(*next))
            next++;
        const unsigned char *after = HexRun(next, end, type, sink);
        if (after == next)
            break; // no bytes there: the lines after are read one by one
        p = after;
    }
    HiveSkip(r, static_cast<std::size_t>(p - start));
    return p != start;
}

enum HexLineEnd { HexEnds, HexGoesOn, HexMalformed };

// One line's part of hex data, as Wine reads it: bytes, each from a hex
// digit on as a loose number whose low 32 bits are at most ff, with blanks
// and a comma after it; then blanks, and the line's end or a '\' (the reader
// just after it).
static HexLineEnd ReadHexLine(HiveReader *r, std::uint32_t type, DataSink *sink)
{
    for (;;) {
        if (TakeHexRuns(r, type, sink))
            HiveSkipBlanks(r); // as after any comma
        if (!IsHexDigit(HivePeek(r)))
            break;
        bool digits;
        std::uint32_t byte = ReadLooseNumber(r, &digits);
        if (byte > 0xFF)
            return HexMalformed;
        GiveHexByte(sink, type, static_cast<unsigned char>(byte));
        HiveSkipBlanks(r);
        HiveAccept(r, ",");
        HiveSkipBlanks(r);
    }
    HiveSkipBlanks(r);
    if (IsLineEnd(HivePeek(r)))
        return HexEnds;
    return HiveAccept(r, "\\") ? HexGoesOn : HexMalformed;
}

// Hex data from just after its colon, over the lines it goes on to; false
// when it is malformed.
static bool ReadHexData(HiveReader *r, std::uint32_t type, DataSink *sink)
{
    for (;;) {
        switch (ReadHexLine(r, type, sink)) {
        case HexEnds: return true;
        case HexMalformed: return false;
        case HexGoesOn:
            if (!ContinueAtNextLine(r))
                return false;
            break;
        }
    }
}

// The data from its start, as the type and form say; false when it is malformed.
static bool ReadData(HiveReader *r, std::uint32_t type, HiveDataForm form, DataSink *sink)
{
    std::uint32_t number;
    bool digits, ok = true;

    switch (form) {
    case QuotedForm:
        ok = DecodeEscaped(r, '"', sink);
        SinkUnit(sink, 0);
        break;
    case DwordForm:
        number = ReadLooseNumber(r, &digits);
        for (int i = 0; i < 4; i++)
            SinkByte(sink, static_cast<unsigned char>(number >> (8 * i)));
        break;
    case HexForm: ok = ReadHexData(r, type, sink); break;
    case NoDataForm: break;
    }
    SinkEnd(sink);
    return ok;
}

// The value's type and form, from the words its data starts with (data that
// Wine cannot read leaves it empty, of type REG_NONE), and where the data lies.
static void ReadDataStart(HiveReader *r, HiveValue *value)
{
    if (!ReadDataType(r, &value->type, &value->form)) {
        value->type = REG_NONE;
        value->form = NoDataForm;
    }
    value->data = HiveTell(r);
    value->size = 0;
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
    ReadDataStart(r, value);
    if (value->form == HexForm)
        ReadHexData(r, value->type, nullptr); // passed over to its last line
    HiveSkipLine(r);
    return true;
}

// Where the quoted name that opens the n bytes at line closes, when it is
// plain text (no escape, no control, nothing beyond ASCII); 0 otherwise.
static std::size_t PlainNameEnd(const unsigned char *line, std::size_t n)
{
    for (std::size_t i = 1; i < n; i++) {
        unsigned char c = line[i];
        if (c == '"')
            return i;
        if (c < ' ' || c >= 0x80 || c == '\\')
            return 0;
    }
    return 0;
}

bool ReadPlainValueLine(HiveReader *r, PlainName *name, HiveValue *value)
{
    std::size_t avail;
    const unsigned char *line = HiveInView(r, &avail);
    const void *nl = avail > 0 && line[0] == '"' ? std::memchr(line, '\n', avail) : nullptr;
    if (!nl)
        return false;
    std::size_t n = static_cast<std::size_t>(static_cast<const unsigned char *>(nl) - line);
    std::size_t close = PlainNameEnd(line, n), i = close + 1;
    if (close == 0)
        return false;
    while (i < n && IsBlank(line[i]))
        i++;
    if (i == n || line[i] != '=')
        return false;
    for (i++; i < n && IsBlank(line[i]);)
        i++;
    if (n - i >= 3 && std::memcmp(line + i, "hex", 3) == 0)
        return false; // its data may go on over lines
    name->bytes = reinterpret_cast<const char *>(line + 1);
    name->length = close - 1;
    std::int64_t start = HiveTell(r);
    HiveSkip(r, i);
    ReadDataStart(r, value);
    HiveSkip(r, n + 1 - static_cast<std::size_t>(value->data - start)); // past the line feed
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

static const char *Wanted[WantedMax];
static std::size_t WantedLength[WantedMax];
static int WantedCount;

bool WantValue(const char *name)
{
    if (WantedCount == WantedMax)
        return false;
    WantedLength[WantedCount] = std::strlen(name);
    Wanted[WantedCount++] = name;
    return true;
}

void ForgetWantedValues()
{
    WantedCount = 0;
}

// Which of the first count wanted names the length bytes at name are, or -1.
static int WantedIndex(const char *name, std::size_t length, int count)
{
    for (int i = 0; i < count; i++)
        if (WantedLength[i] == length && SameTextFolded(Wanted[i], name, length))
            return i;
    return -1;
}

void ClearValueIndex(ValueIndex *index)
{
    index->count = 0;
    index->incomplete = false;
    index->wanted = WantedCount;
    index->last = -1;
    std::memset(index->slots, 0, sizeof index->slots);
}

// The slot where the name is, or the empty one where it would go: by a hash
// of its length and of its letters at both ends and in the middle, case
// aside, since a key's names often differ in one or two of those.
static int SlotOf(const ValueIndex *index, const char *name, std::size_t length)
{
    auto at = [name](std::size_t i) -> std::uint32_t {
        return FoldCase(static_cast<unsigned char>(name[i]));
    };
    auto hash = static_cast<std::uint32_t>(length) * 0x9E3779B1u;
    if (length > 0)
        hash ^= at(0) << 24 ^ at(length / 2) << 16 ^ at(length - 1);
    if (length > 1)
        hash ^= at(length - 2) << 8;
    hash *= 0x85EBCA6Bu;
    hash ^= hash >> 15;
    for (int slot = static_cast<int>(hash % ValueSlotCount);; slot = (slot + 1) % ValueSlotCount) {
        int entry = index->slots[slot] - 1;
        if (entry < 0)
            return slot;
        const ValueIndexEntry *e = &index->entries[entry];
        if (e->nameLength == length && SameTextFolded(e->name, name, length))
            return slot;
    }
}

void IndexValue(ValueIndex *index, const char *bytes, std::uint64_t nameLength,
                const HiveValue *value)
{
    if (nameLength > ValueNameMax) {
        index->incomplete = true;
        return;
    }
    std::size_t length = static_cast<std::size_t>(nameLength);
    ValueIndexEntry *last = index->last >= 0 ? &index->entries[index->last] : nullptr;
    if (last && last->nameLength == length &&
        (std::memcmp(last->name, bytes, length) == 0 ||
         SameTextFolded(last->name, bytes, length))) {
        last->value = *value;
        return;
    }
    int slot = SlotOf(index, bytes, length);
    if (index->slots[slot]) {
        index->last = index->slots[slot] - 1;
        index->entries[index->last].value = *value;
        return;
    }
    if (index->count >= ValueIndexMax && WantedIndex(bytes, length, index->wanted) < 0) {
        index->incomplete = true; // room is left for each wanted name
        return;
    }
    ValueIndexEntry *e = &index->entries[index->count++];
    e->nameLength = length;
    std::memcpy(e->name, bytes, length);
    e->value = *value;
    index->slots[slot] = static_cast<unsigned char>(index->count);
    index->last = index->count - 1;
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

bool IndexHolds(const ValueIndex *index, const char *name)
{
    std::size_t length = std::strlen(name);
    return !index->incomplete ||
           (length <= ValueNameMax && WantedIndex(name, length, index->wanted) >= 0);
}
