/*
 * Turns the hive's escaped text into UTF-16 units and passes them to a sink, which gives them out
 * as UTF-8 bytes that are stored, counted or compared. Both the decoder and the byte-wise UTF-16
 * input go through SinkUnit, where surrogates are paired, and every byte adds to the sink's
 * length. A sink is set up by one of the SinkFor calls, fed, then closed with SinkEnd before its
 * length or match is read, since closing may still add bytes. The decoder peeks before it
 * consumes, so a line end stays unread for the caller.
 */
#include "compat/winreg/hive_text.h"

#include <cstring>

// Given out for a surrogate without its partner, as the three bytes EF BF BD.
static const unsigned Replacement = 0xFFFD;

// The mode is told by the pointers alone: expect set means compare, otherwise out set means store,
// and neither means count. pendingByte uses -1 for none because zero is a valid half of a unit.
static void SinkReset(DataSink *s)
{
    s->out = nullptr;
    s->capacity = 0;
    s->length = 0;
    s->expect = nullptr;
    s->expectLength = 0;
    s->differs = false;
    s->continuesPath = false;
    s->isPath = false;
    s->afterSeparator = false;
    s->pendingHigh = 0;
    s->pendingByte = -1;
}

void SinkForCount(DataSink *s)
{
    SinkReset(s);
}

void SinkForStore(DataSink *s, unsigned char *out, std::size_t capacity)
{
    SinkReset(s);
    s->out = out;
    s->capacity = capacity;
}

void SinkForCompare(DataSink *s, const char *expect)
{
    SinkReset(s);
    s->expect = expect;
    s->expectLength = std::strlen(expect);
}

// The path flags must be set after SinkForCompare, whose reset clears them. Starting as if after a
// separator is what drops leading ones.
void SinkForComparePath(DataSink *s, const char *expect)
{
    SinkForCompare(s, expect);
    s->isPath = true;
    s->afterSeparator = true;
}

// Length grows past the capacity too, so a caller sees from length > capacity that the stored text
// was cut.
void SinkByte(DataSink *s, unsigned char b)
{
    if (s->isPath) {
        if (b == 0)
            b = PathZero;
        if (b == '\\' && s->afterSeparator)
            return; // an empty component
        s->afterSeparator = b == '\\';
    }
    if (s->expect) {
        if (s->length < s->expectLength)
            s->differs |= FoldCase(b) != FoldCase(static_cast<unsigned char>(s->expect[s->length]));
        else if (s->length == s->expectLength)
            s->continuesPath = b == '\\';
    } else if (s->out && s->length < s->capacity) {
        s->out[s->length] = b;
    }
    s->length++;
}

void SinkPlainText(DataSink *s, const unsigned char *text, std::size_t n)
{
    if (s->out && !s->expect && !s->isPath) {
        std::size_t room = s->length < s->capacity ? s->capacity - s->length : 0;
        std::memcpy(s->out + s->length, text, n < room ? n : room);
        s->length += n;
        return;
    }
    for (std::size_t i = 0; i < n; i++)
        SinkByte(s, text[i]);
}

static void SinkCodePoint(DataSink *s, unsigned cp)
{
    if (cp < 0x80) {
        SinkByte(s, static_cast<unsigned char>(cp));
    } else if (cp < 0x800) {
        SinkByte(s, static_cast<unsigned char>(0xC0 | cp >> 6));
        SinkByte(s, static_cast<unsigned char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        SinkByte(s, static_cast<unsigned char>(0xE0 | cp >> 12));
        SinkByte(s, static_cast<unsigned char>(0x80 | (cp >> 6 & 0x3F)));
        SinkByte(s, static_cast<unsigned char>(0x80 | (cp & 0x3F)));
    } else {
        SinkByte(s, static_cast<unsigned char>(0xF0 | cp >> 18));
        SinkByte(s, static_cast<unsigned char>(0x80 | (cp >> 12 & 0x3F)));
        SinkByte(s, static_cast<unsigned char>(0x80 | (cp >> 6 & 0x3F)));
        SinkByte(s, static_cast<unsigned char>(0x80 | (cp & 0x3F)));
    }
}

// Holds a high surrogate back until the next unit: D83D then DE00 gives 0x10000 + (0x3D << 10) +
// 0x200 = 0x1F600. If the next unit is no low surrogate, the held one becomes a replacement and
// the new unit is still handled below.
void SinkUnit(DataSink *s, unsigned unit)
{
    if (s->pendingHigh) {
        unsigned high = s->pendingHigh;
        s->pendingHigh = 0;
        if (unit >= 0xDC00 && unit <= 0xDFFF) {
            SinkCodePoint(s, 0x10000 + ((high - 0xD800) << 10) + (unit - 0xDC00));
            return;
        }
        SinkCodePoint(s, Replacement);
    }
    if (unit >= 0xD800 && unit <= 0xDBFF)
        s->pendingHigh = unit;
    else if (unit >= 0xDC00 && unit <= 0xDFFF)
        SinkCodePoint(s, Replacement);
    else
        SinkCodePoint(s, unit);
}

void SinkUtf16Byte(DataSink *s, unsigned char b)
{
    if (s->pendingByte < 0) {
        s->pendingByte = b;
        return;
    }
    unsigned unit = static_cast<unsigned>(s->pendingByte) | static_cast<unsigned>(b) << 8;
    s->pendingByte = -1;
    SinkUnit(s, unit);
}

void SinkEnd(DataSink *s)
{
    s->pendingByte = -1; // an odd byte at the end is no character
    if (s->pendingHigh) {
        s->pendingHigh = 0;
        SinkCodePoint(s, Replacement);
    }
}

// A path's one separator after the expected text, with nothing after it.
static bool EndsInSeparator(const DataSink *s)
{
    return s->isPath && s->continuesPath && s->length == s->expectLength + 1;
}

// With "A\B" expected, "A\B\" has length 4 and still matches, "A\B\C" matches below, and "A\BC" is
// settled at its fourth byte, which is no separator.
bool SinkMatched(const DataSink *s)
{
    return !s->differs && (s->length == s->expectLength || EndsInSeparator(s));
}

bool SinkMatchedBelow(const DataSink *s)
{
    return !s->differs && s->length > s->expectLength && s->continuesPath && !EndsInSeparator(s);
}

// Settled once the text differs or has gone past the expected text's end,
// other than into a path below it.
bool SinkSettled(const DataSink *s)
{
    return s->expect && (s->differs || (s->length > s->expectLength && !s->continuesPath));
}

static int OctalDigitValue(int c)
{
    return c >= '0' && c <= '7' ? c - '0' : -1;
}

// The value is extended, not cleared, so the octal case can pass in its first digit: "\101" starts
// at 1, then becomes 8, then 65, 'A'. The first byte that is no digit, or the end of the file, is
// left unread.
int ReadDigits(HiveReader *r, int base, int maxDigits, std::uint32_t *value)
{
    int digits = 0;
    for (; digits < maxDigits; digits++) {
        int c = HivePeek(r);
        int d = base == 16 ? HexDigitValue(c) : OctalDigitValue(c);
        if (d < 0)
            break;
        HiveNext(r);
        *value = *value * static_cast<std::uint32_t>(base) + static_cast<std::uint32_t>(d);
    }
    return digits;
}

// \x and up to four hex digits, or \0 to \7 and up to two more octal digits.
static unsigned DecodeEscape(HiveReader *r, int c)
{
    std::uint32_t value = 0;
    switch (c) {
    case 'a': return 7;
    case 'b': return 8;
    case 't': return 9;
    case 'n': return 10;
    case 'v': return 11;
    case 'f': return 12;
    case 'r': return 13;
    case 'e': return 27;
    // Without a hex digit after it, \x stands for the letter x.
    case 'x': return ReadDigits(r, 16, 4, &value) > 0 ? value : 'x';
    default:
        if (c >= '0' && c <= '7') {
            value = static_cast<std::uint32_t>(c - '0');
            ReadDigits(r, 8, 2, &value);
            return value & 0xFFFF;
        }
        return static_cast<unsigned>(c); // an unknown escape stands for itself
    }
}

// A raw UTF-8 sequence whose first byte is lead, or -1 for a bad one, which
// Wine drops: its bytes up to the first that cannot continue it. A surrogate
// written so stays a UTF-16 unit, as for Wine.
static int DecodeUtf8(HiveReader *r, int lead)
{
    int more;
    unsigned cp, min;

    if (lead >= 0xC2 && lead <= 0xDF) {
        more = 1, cp = static_cast<unsigned>(lead & 0x1F), min = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        more = 2, cp = static_cast<unsigned>(lead & 0x0F), min = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        more = 3, cp = static_cast<unsigned>(lead & 0x07), min = 0x10000;
    } else {
        return -1;
    }
    while (more-- > 0) {
        // Only peeked at, so a line feed or quote that cuts a sequence short is still seen by
        // DecodeEscaped.
        int c = HivePeek(r);
        if (c < 0x80 || c > 0xBF)
            return -1;
        HiveNext(r);
        cp = cp << 6 | static_cast<unsigned>(c & 0x3F);
    }
    // Rejects overlong forms, such as E0 80 80, which would give 0, and values past the last code
    // point.
    if (cp < min || cp > 0x10FFFF)
        return -1;
    return static_cast<int>(cp);
}

// Splitting into units lets a raw character share SinkUnit's pairing with escapes: 0x1F600 goes
// out as D83D and DE00.
static void SinkCodePointAsUnits(DataSink *s, unsigned cp)
{
    if (cp >= 0x10000) {
        SinkUnit(s, 0xD800 + ((cp - 0x10000) >> 10));
        SinkUnit(s, 0xDC00 + ((cp - 0x10000) & 0x3FF));
    } else {
        SinkUnit(s, cp);
    }
}

// The sink gets nothing until close is found, so after false the caller can decode the same text
// from the start with DecodeEscaped.
bool TakePlainText(HiveReader *r, int close, DataSink *s)
{
    std::size_t n;
    const unsigned char *start = HiveInView(r, &n);
    const unsigned char *end = start + n;
    for (const unsigned char *p = start; p < end; p++) {
        if (*p == close) {
            SinkPlainText(s, start, static_cast<std::size_t>(p - start));
            HiveSkip(r, static_cast<std::size_t>(p + 1 - start));
            return true;
        }
        if (*p < ' ' || *p >= 0x80 || *p == '\\')
            return false;
    }
    return false;
}

// Leaves SinkEnd to the caller, as a high surrogate may still be pending on return.
bool DecodeEscaped(HiveReader *r, int close, DataSink *s)
{
    for (;;) {
        if (SinkSettled(s))
            return false;
        int c = HivePeek(r);
        // Tested before close, so when close is the line feed itself, as in ReadUser, the result
        // is false and the line feed stays unread. An escaped zero is not a line end: it reaches
        // the sink as a unit.
        if (IsLineEnd(c))
            return false;
        HiveNext(r);
        if (c == close)
            return true;
        if (c == '\\') {
            c = HivePeek(r);
            if (IsLineEnd(c))
                return false;
            HiveNext(r);
            if (c < 0x80) {
                SinkUnit(s, DecodeEscape(r, c));
                continue;
            }
            // Before a byte beyond ASCII it escapes nothing, for Wine: the
            // character is read as it is written.
        }
        if (c >= 0x80) {
            int cp = DecodeUtf8(r, c);
            if (cp >= 0)
                SinkCodePointAsUnits(s, static_cast<unsigned>(cp));
        } else {
            SinkUnit(s, static_cast<unsigned>(c));
        }
    }
}
