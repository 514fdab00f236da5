// Read-only access to the hive file through one small window on it at a
// time: a fixed buffer filled by pread(). Memory stays the same whatever
// the file's size. Only this room moves the reader, so that where a line
// begins is known in one place.
#ifndef COMPAT_WINREG_HIVE_READER_H
#define COMPAT_WINREG_HIVE_READER_H

#include <cstddef>
#include <cstdint>
#include <cstring>

// The window's size, small: what is in view counts in the program's memory
// (a mapping of the file would too, and was no faster at this size). The
// fuzz build makes it smaller still, so that short inputs cross many
// windows.
#ifndef SHELLFOLDERS_HIVE_BUFFER_SIZE
#define SHELLFOLDERS_HIVE_BUFFER_SIZE (64 * 1024)
#endif
enum { HiveBufferSize = SHELLFOLDERS_HIVE_BUFFER_SIZE, HiveNotRegularFile = -1 };

struct HiveReader {
    int fd;                    // -1 when there is no readable hive
    int error;                 // errno of the open or read that failed, 0 when none did
    std::int64_t size;         // the file's size when opened: no window reaches past it
    std::int64_t windowOffset; // where buffer[0] lies in the file
    std::size_t pos;
    std::size_t end;
    bool lineBegunKnown; // lineBegun is known: false after a seek to another window
    bool lineBegun;      // nothing but blanks lies between the last line end and buffer[0]
    unsigned char buffer[HiveBufferSize]; // the window
};

// Opens $WINEPREFIX/user.reg, or the default prefix's (~/.wine, or ~/.wine32
// where Wine's own choice is that). A hive that is missing, cannot be read
// or is no registry file to Wine (its first line is not "WINE REGISTRY
// Version 2") leaves the reader empty: every read meets the end at once, as
// Wine then holds no key. Where the file could not be opened or read (a
// folder fails its read), error is the errno value that says why, or
// HiveNotRegularFile for a named pipe or a device, which is never read.
void HiveOpen(HiveReader *r);
void HiveClose(HiveReader *r);

// Moves the window on once it is used up; false at the end.
bool HiveFill(HiveReader *r);
// To any offset in the file, the middle of a line too.
void HiveSeek(HiveReader *r, std::int64_t offset);

inline std::int64_t HiveTell(const HiveReader *r)
{
    return r->windowOffset + static_cast<std::int64_t>(r->pos);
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

// The bytes in view from the reader on, *n of them, without moving it; and
// consuming n of those (no more than were in view).
inline const unsigned char *HiveInView(const HiveReader *r, std::size_t *n)
{
    *n = r->end - r->pos;
    return r->buffer + r->pos;
}
inline void HiveSkip(HiveReader *r, std::size_t n)
{
    r->pos += n;
}

// What Wine passes over before a key or a value, around '=' and between hex
// bytes: C's white space short of the line feed.
constexpr bool IsBlank(int c)
{
    return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r';
}

// The end of a line's text: its line feed, the end of the file, or a zero
// byte, after which Wine reads nothing more of the line.
inline bool IsLineEnd(int c)
{
    return c <= 0 || c == '\n';
}

// Moves past the end of the current line.
void HiveSkipLineAcross(HiveReader *r); // where it may cross windows
inline void HiveSkipLine(HiveReader *r)
{
    if (r->pos < r->end && r->buffer[r->pos] == '\n')
        r->pos++; // an empty line, or the end of one read to its end
    else
        HiveSkipLineAcross(r);
}
// Moves to just after the next byte c that begins a line, blanks before it
// aside; false at the end of the file.
bool HiveFindAtLineStart(HiveReader *r, unsigned char c);
// Consumes text if it comes next, and nothing otherwise.
bool HiveAcceptAcross(HiveReader *r, const char *text); // where it may cross windows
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
void HiveSkipBlanksAcross(HiveReader *r); // where they may cross windows
inline void HiveSkipBlanks(HiveReader *r)
{
    if (r->pos < r->end && !IsBlank(r->buffer[r->pos]))
        return; // most lines begin without a blank
    HiveSkipBlanksAcross(r);
}

#endif
