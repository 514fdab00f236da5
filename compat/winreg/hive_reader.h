// Buffered, read-only access to the hive file, in one fixed buffer: memory
// stays the same whatever the file's size.
#ifndef COMPAT_WINREG_HIVE_READER_H
#define COMPAT_WINREG_HIVE_READER_H

#include <cstddef>
#include <cstdint>
#include <cstring>

// The fuzz build makes it small, so that short inputs cross many refills.
#ifndef SHELLFOLDERS_HIVE_BUFFER_SIZE
#define SHELLFOLDERS_HIVE_BUFFER_SIZE (64 * 1024)
#endif
enum { HiveBufferSize = SHELLFOLDERS_HIVE_BUFFER_SIZE, HiveNotRegularFile = -1 };

struct HiveReader {
    int fd;                    // -1 when there is no readable hive
    int error;                 // why the file could not be opened or read, or 0
    std::int64_t bufferOffset; // where buffer[0] lies in the file
    std::size_t pos;
    std::size_t end;
    bool lineBegun; // nothing but blanks lies between the last line end and buffer[0]
    unsigned char buffer[HiveBufferSize];
};

// Opens $WINEPREFIX/user.reg, or ~/.wine/user.reg. A hive that is missing,
// cannot be read or is no registry file to Wine (its first line is not
// "WINE REGISTRY Version 2") leaves the reader empty: every read meets the
// end at once, as Wine then holds no key. Where the file could not be opened
// or read (a folder fails its read), error is the errno value that says why,
// or HiveNotRegularFile for a named pipe or a device, which is never read.
void HiveOpen(HiveReader *r);
void HiveClose(HiveReader *r);

// Reads the next part of the file once the buffer is used up; false at the end.
bool HiveFill(HiveReader *r);
void HiveSeek(HiveReader *r, std::int64_t offset);

inline std::int64_t HiveTell(const HiveReader *r)
{
    return r->bufferOffset + static_cast<std::int64_t>(r->pos);
}

// The next byte, or -1 at the end of the file.
inline int HiveNext(HiveReader *r)
{
    if (r->pos == r->end && !HiveFill(r))
        return -1;
    return r->buffer[r->pos++];
}

inline int HivePeek(HiveReader *r)
{
    if (r->pos == r->end && !HiveFill(r))
        return -1;
    return r->buffer[r->pos];
}

// What Wine passes over before a key or a value, around '=' and between hex
// bytes: C's white space short of the line feed.
constexpr bool IsBlank(int c)
{
    return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r';
}

// Whether nothing but blanks lies between the last line end and buffer[at],
// looking back into the buffer before this one where need be.
inline bool HiveLineBegunAt(const HiveReader *r, std::size_t at)
{
    while (at > 0 && IsBlank(r->buffer[at - 1]))
        at--;
    return at > 0 ? r->buffer[at - 1] == '\n' : r->lineBegun;
}

// The end of a line's text: its line feed, the end of the file, or a zero
// byte, after which Wine reads nothing more of the line.
inline bool IsLineEnd(int c)
{
    return c <= 0 || c == '\n';
}

// Moves past the end of the current line.
void HiveSkipLine(HiveReader *r);
// Consumes text if it comes next, and nothing otherwise.
bool HiveAcceptAcross(HiveReader *r, const char *text); // where it may cross a refill
inline bool HiveAccept(HiveReader *r, const char *text)
{
    std::size_t n = std::strlen(text);
    if (r->end - r->pos < n)
        return HiveAcceptAcross(r, text);
    if (std::memcmp(r->buffer + r->pos, text, n) != 0)
        return false;
    r->pos += n;
    return true;
}
void HiveSkipBlanks(HiveReader *r);

#endif
