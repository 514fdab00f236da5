// The hive's text: escaped names and strings, decoded to the UTF-16 code units
// that the registry holds, and those given out again as the narrow call's bytes.
#ifndef COMPAT_WINREG_HIVE_TEXT_H
#define COMPAT_WINREG_HIVE_TEXT_H

#include <cstddef>
#include <cstdint>

#include "compat/winreg/hive_reader.h"

// Where decoded data goes: stored (up to a capacity), only counted, or
// compared with a narrow string. The length counts every byte produced.
struct DataSink {
    unsigned char *out;
    std::size_t capacity;
    std::uint64_t length;
    const char *expect; // compare mode when set
    std::size_t expectLength;
    bool differs;
    bool continuesPath;   // in compare mode: the byte after the expected text was '\'
    bool isPath;          // compares a key path, whose empty components do not count
    bool afterSeparator;  // in a path: at its start, or just after a '\'
    unsigned pendingHigh; // a high surrogate waiting for its pair
    int pendingByte;      // half of a UTF-16 unit given byte by byte, or -1
};

// A zero in a key's name (a link's target may name one), as a path holds it
// here: a byte that UTF-8 text never holds, so no name asked for has it.
enum : unsigned char { PathZero = 0xFF };

void SinkForCount(DataSink *s);
void SinkForStore(DataSink *s, unsigned char *out, std::size_t capacity);
void SinkForCompare(DataSink *s, const char *expect);
// As Wine reads a key's name: separators at the start, doubled or at the end
// stand for none, and a zero is PathZero.
void SinkForComparePath(DataSink *s, const char *expect);

void SinkByte(DataSink *s, unsigned char b);      // a byte as it is
void SinkUnit(DataSink *s, unsigned unit);        // a UTF-16 unit, given out as UTF-8
void SinkUtf16Byte(DataSink *s, unsigned char b); // half a UTF-16 unit, low byte first
void SinkEnd(DataSink *s);                        // flushes a dangling half unit or surrogate
// Bytes of text that decode to themselves: ASCII, no escape, no control.
void SinkPlainText(DataSink *s, const unsigned char *text, std::size_t n);

// In compare mode: the text was exactly the expected one; it went on below
// it; it can no longer match either way.
bool SinkMatched(const DataSink *s);
bool SinkMatchedBelow(const DataSink *s);
bool SinkSettled(const DataSink *s);

// A hex digit's value, or -1.
constexpr int HexDigitValue(int c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}
// An ASCII letter folded to upper case.
inline unsigned char FoldCase(unsigned char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - 'a' + 'A') : c;
}
// Whether the n bytes at a and b are the same text, ASCII case aside.
inline bool SameTextFolded(const char *a, const char *b, std::size_t n)
{
    for (std::size_t i = 0; i < n; i++)
        if (FoldCase(static_cast<unsigned char>(a[i])) !=
            FoldCase(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}
// Reads up to maxDigits digits of base 8 or 16 into value (which it extends);
// returns how many it read.
int ReadDigits(HiveReader *r, int base, int maxDigits, std::uint32_t *value);

// The plain text at the reader, up to the byte close, taken from the window
// at once: false, the reader unmoved, when the text holds anything but plain
// bytes or goes on past the window.
bool TakePlainText(HiveReader *r, int close, DataSink *s);

// Decodes escaped text from the reader up to the unescaped byte `close`,
// which it consumes. False when the line ends first (a zero byte ends it too,
// as for Wine), the line end left unread; and in compare mode as soon as the
// text cannot match (the rest left unread).
bool DecodeEscaped(HiveReader *r, int close, DataSink *s);

#endif
