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
    while (HivePeek(r) == ' ' || HivePeek(r) == '\t')
        HiveNext(r);
}

// Up to maxDigits hex digits; false when there is none.
static bool ReadHexNumber(HiveReader *r, int maxDigits, std::uint32_t *number)
{
    *number = 0;
    return ReadDigits(r, 16, maxDigits, number) > 0;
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
    else if (Accept(r, "hex(") && ReadHexNumber(r, 8, type) && Accept(r, "):"))
        *form = HexForm;
    else
        return false;
    return true;
}

// Comma-separated hex bytes; a line that ends in '\' goes on at the next.
static bool ReadHexData(HiveReader *r, std::uint32_t type, DataSink *sink)
{
    std::uint32_t byte;
    for (;;) {
        SkipBlanks(r);
        int c = HivePeek(r);
        if (c == '\\') {
            HiveNext(r);
            Accept(r, "\r");
            if (!Accept(r, "\n"))
                return false;
            continue;
        }
        if (c < 0 || c == '\n' || c == '\r')
            return true;
        if (!ReadHexNumber(r, 2, &byte))
            return false;
        if (IsStringType(type))
            SinkUtf16Byte(sink, static_cast<unsigned char>(byte));
        else
            SinkByte(sink, static_cast<unsigned char>(byte));
        SkipBlanks(r);
        if (Accept(r, ","))
            continue;
        c = HivePeek(r);
        if (c != '\\' && c != '\n' && c != '\r' && c >= 0)
            return false; // a byte runs into something that is no separator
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
        ok = ReadHexNumber(r, 8, &number);
        for (int i = 0; i < 4; i++)
            SinkByte(sink, static_cast<unsigned char>(number >> (8 * i)));
        break;
    case HexForm: ok = ReadHexData(r, type, sink); break;
    }
    SinkEnd(sink);
    return ok;
}

// The line at the reader, if it holds the value named name: its type, the
// start of its data text and its size.
static bool ReadValueLine(HiveReader *r, const char *name, HiveValue *value)
{
    DataSink compare;
    DataSink count;

    if (Accept(r, "@")) {
        if (*name)
            return false;
    } else {
        SinkForCompare(&compare, name);
        if (!Accept(r, "\"") || !DecodeEscaped(r, '"', &compare))
            return false;
        SinkEnd(&compare);
        if (!SinkMatched(&compare))
            return false;
    }
    SkipBlanks(r);
    if (!Accept(r, "="))
        return false;
    SkipBlanks(r);
    if (!ReadDataType(r, &value->type, &value->form))
        return false;
    value->data = HiveTell(r);
    SinkForCount(&count);
    if (!ReadData(r, value->type, value->form, &count))
        return false;
    value->size = count.length;
    return true;
}

bool FindValue(HiveReader *r, const HiveKey *key, const char *name, HiveValue *value)
{
    bool found = false;
    HiveValue line;

    for (int i = 0; i < key->sectionCount; i++) {
        HiveSeek(r, key->sections[i]);
        for (int c = HivePeek(r); c >= 0 && c != '['; c = HivePeek(r)) {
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
