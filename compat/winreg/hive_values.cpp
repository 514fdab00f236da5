#include "compat/winreg/hive_values.h"

#include "compat/winreg/winreg.h"

bool IsStringType(std::uint32_t type)
{
    return type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ;
}

// Consumes text if it comes next, and nothing otherwise.
static bool Accept(HiveReader *r, const char *text)
{
    std::int64_t start = HiveTell(r);
    for (; *text; text++) {
        if (HivePeek(r) != static_cast<unsigned char>(*text)) {
            HiveSeek(r, start);
            return false;
        }
        HiveNext(r);
    }
    return true;
}

static void SkipBlanks(HiveReader *r)
{
    while (IsBlank(HivePeek(r)))
        HiveNext(r);
}

// A number as Wine's loader reads one in hex (C's strtoul on a 64-bit host):
// spaces, a sign and "0x" may lead; no digits read as 0; one too large for
// 64 bits is all ones; the low 32 bits are kept.
static std::uint32_t ReadLooseNumber(HiveReader *r)
{
    const std::uint64_t max = UINT64_MAX;
    std::uint64_t value = 0;
    bool negative = false, overflow = false;

    SkipBlanks(r);
    if (HivePeek(r) == '+' || HivePeek(r) == '-')
        negative = HiveNext(r) == '-';
    if (Accept(r, "0") && (Accept(r, "x") || Accept(r, "X")) && HexDigitValue(HivePeek(r)) < 0)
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
    if (Accept(r, "\"") || Accept(r, "str:\""))
        *type = REG_SZ;
    else if (Accept(r, "str(2):\""))
        *type = REG_EXPAND_SZ;
    else if (Accept(r, "str(7):\""))
        *type = REG_MULTI_SZ;
    else if (Accept(r, "dword:"))
        *type = REG_DWORD, *form = DwordForm;
    else if (Accept(r, "hex:"))
        *type = REG_BINARY, *form = HexForm;
    else if (Accept(r, "hex(")) {
        *type = ReadLooseNumber(r);
        if (!Accept(r, "):"))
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
    SkipBlanks(r);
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
        if (Accept(r, "\\")) {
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
        SkipBlanks(r);
        if (Accept(r, ",")) {
            SkipBlanks(r);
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

// The value line's name, read whole; whether it is name.
static bool ReadValueName(HiveReader *r, const char *name, bool *matched)
{
    DataSink compare;
    DataSink rest;

    if (Accept(r, "@")) {
        *matched = *name == '\0';
        return true;
    }
    if (!Accept(r, "\""))
        return false;
    SinkForCompare(&compare, name);
    bool closed = DecodeEscaped(r, '"', &compare);
    if (!closed && SinkSettled(&compare)) {
        SinkForCount(&rest);
        closed = DecodeEscaped(r, '"', &rest);
    }
    SinkEnd(&compare);
    *matched = closed && SinkMatched(&compare);
    return closed;
}

// The line at the reader, after its blanks: whether it holds the value named
// name, and then its type, the start of its data text and its size. A line of
// another value is read as far as its data's continuation lines go.
static bool ReadValueLine(HiveReader *r, const char *name, HiveValue *value)
{
    DataSink count;
    bool matched;

    if (!ReadValueName(r, name, &matched))
        return false;
    SkipBlanks(r);
    if (!Accept(r, "="))
        return false;
    SkipBlanks(r);
    bool ok = ReadDataType(r, &value->type, &value->form);
    if (!matched && (!ok || value->form != HexForm))
        return false;
    value->data = HiveTell(r);
    SinkForCount(&count);
    ok = ok && ReadData(r, value->type, value->form, &count);
    value->size = count.length;
    if (!ok) {
        value->type = REG_NONE;
        value->form = NoDataForm;
        value->size = 0;
    }
    return matched;
}

bool FindValue(HiveReader *r, const HiveKey *key, const char *name, HiveValue *value)
{
    bool found = false;
    HiveValue line;

    for (int i = 0; i < key->sectionCount; i++) {
        HiveSeek(r, key->sections[i]);
        for (;;) {
            SkipBlanks(r);
            int c = HivePeek(r);
            if (c < 0 || c == '[')
                break;
            if (ReadValueLine(r, name, &line)) {
                *value = line;
                found = true;
            }
            HiveSkipLine(r);
        }
    }
    return found;
}

void ReadValueData(HiveReader *r, const HiveValue *value, DataSink *sink)
{
    HiveSeek(r, value->data);
    ReadData(r, value->type, value->form, sink);
}
