#include "compat/winreg/hive_reader.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "compat/wine_prefix/wine_prefix.h"

// n bytes at offset, read whole unless the file ends first; -1 on an error.
static ssize_t ReadAt(int fd, unsigned char *to, std::size_t n, std::int64_t offset)
{
    std::size_t done = 0;
    while (done < n) {
        ssize_t got = pread(fd, to + done, n - done,
                            static_cast<off_t>(offset + static_cast<std::int64_t>(done)));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return -1;
        if (got == 0)
            break;
        done += static_cast<std::size_t>(got);
    }
    return static_cast<ssize_t>(done);
}

// The window that starts at offset (a multiple of HiveBufferSize), as far as
// the file went when opened. An error reads as the end of the file, and so
// does a file shortened meanwhile.
static void LoadWindow(HiveReader *r, std::int64_t offset)
{
    r->windowOffset = offset;
    r->pos = r->end = 0;
    if (r->fd < 0 || offset >= r->size)
        return;
    std::int64_t left = r->size - offset;
    std::size_t n = HiveBufferSize;
    if (left < HiveBufferSize)
        n = static_cast<std::size_t>(left);
    ssize_t got = ReadAt(r->fd, r->buffer, n, offset);
    if (got < 0)
        r->error = errno;
    r->end = got > 0 ? static_cast<std::size_t>(got) : 0;
}

static bool WindowStartsWith(const HiveReader *r, const char *text)
{
    std::size_t n = std::strlen(text);
    return r->end >= n && std::memcmp(r->buffer, text, n) == 0;
}

// Wine loads only a file whose first line is exactly the header; CR LF loads too.
static bool HasHeader(const HiveReader *r)
{
    return WindowStartsWith(r, "WINE REGISTRY Version 2\n") ||
           WindowStartsWith(r, "WINE REGISTRY Version 2\r\n");
}

void HiveOpen(HiveReader *r)
{
    char path[PATH_MAX];
    struct stat st;

    r->fd = -1;
    r->error = 0;
    r->size = 0;
    LoadWindow(r, 0);
    r->lineBegunKnown = r->lineBegun = true;
    if (!WinePrefixFile("user.reg", path, sizeof path)) {
        r->error = ENAMETOOLONG;
        return;
    }
    // Opening a named pipe would wait for a writer, and a device may wait as
    // well: open without waiting, and read only a regular file, as usual
    // (O_NONBLOCK, the one status flag set, cleared).
    r->fd = open(path, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (r->fd < 0) {
        r->error = errno;
        return;
    }
    if (fstat(r->fd, &st) != 0 || fcntl(r->fd, F_SETFL, 0) != 0) {
        r->error = errno;
        HiveClose(r);
        return;
    }
    if (!S_ISREG(st.st_mode)) {
        // a folder told as its read would tell it
        r->error = S_ISDIR(st.st_mode) ? EISDIR : HiveNotRegularFile;
        HiveClose(r);
        return;
    }
    r->size = st.st_size;
    LoadWindow(r, 0);
    if (!HasHeader(r))
        HiveClose(r);
}

void HiveClose(HiveReader *r)
{
    if (r->fd >= 0)
        close(r->fd);
    r->fd = -1;
    r->pos = r->end = 0;
}

// Whether nothing but blanks lies between the last line end and buffer[at],
// looking back before the window where need be.
static bool LineBegunAt(HiveReader *r, std::size_t at);

// Whether a line begins at buffer[0], from the bytes before it in the file.
static bool LineBegunBeforeWindow(HiveReader *r)
{
    if (r->lineBegunKnown)
        return r->lineBegun;
    unsigned char before[256];
    std::int64_t offset = r->windowOffset;
    bool begun = true;
    while (offset > 0) {
        std::size_t n = offset < 256 ? static_cast<std::size_t>(offset) : sizeof before;
        offset -= static_cast<std::int64_t>(n);
        if (ReadAt(r->fd, before, n, offset) != static_cast<ssize_t>(n))
            break; // what cannot be read back says nothing against a line start
        while (n > 0 && IsBlank(before[n - 1]))
            n--;
        if (n > 0) {
            begun = before[n - 1] == '\n';
            break;
        }
    }
    r->lineBegunKnown = true;
    r->lineBegun = begun;
    return begun;
}

static bool LineBegunAt(HiveReader *r, std::size_t at)
{
    while (at > 0 && IsBlank(r->buffer[at - 1]))
        at--;
    return at > 0 ? r->buffer[at - 1] == '\n' : LineBegunBeforeWindow(r);
}

bool HiveFill(HiveReader *r)
{
    if (r->fd < 0 || r->pos < r->end)
        return r->pos < r->end;
    bool begun = LineBegunAt(r, r->end);
    LoadWindow(r, r->windowOffset + static_cast<std::int64_t>(r->end));
    r->lineBegunKnown = true;
    r->lineBegun = begun;
    return r->end > 0;
}

void HiveSeek(HiveReader *r, std::int64_t offset)
{
    if (offset >= r->windowOffset &&
        offset <= r->windowOffset + static_cast<std::int64_t>(r->end)) {
        r->pos = static_cast<std::size_t>(offset - r->windowOffset);
        return;
    }
    if (offset < 0 || offset >= r->size) {
        r->windowOffset = offset < 0 ? 0 : r->size;
        r->pos = r->end = 0; // at the end
        r->lineBegunKnown = false;
        return;
    }
    LoadWindow(r, offset / HiveBufferSize * HiveBufferSize);
    r->pos = std::min(static_cast<std::size_t>(offset - r->windowOffset), r->end);
    r->lineBegunKnown = false;
}

void HiveSkipLineAcross(HiveReader *r)
{
    for (;;) {
        const void *nl = std::memchr(r->buffer + r->pos, '\n', r->end - r->pos);
        if (nl) {
            r->pos =
                static_cast<std::size_t>(static_cast<const unsigned char *>(nl) - r->buffer) + 1;
            return;
        }
        r->pos = r->end;
        if (!HiveFill(r))
            return;
    }
}

bool HiveFindAtLineStart(HiveReader *r, unsigned char c)
{
    for (;;) {
        const void *hit = std::memchr(r->buffer + r->pos, c, r->end - r->pos);
        if (!hit) {
            r->pos = r->end;
            if (!HiveFill(r))
                return false;
            continue;
        }
        std::size_t at =
            static_cast<std::size_t>(static_cast<const unsigned char *>(hit) - r->buffer);
        r->pos = at + 1;
        if ((at > 0 && r->buffer[at - 1] == '\n') || LineBegunAt(r, at)) // the usual first
            return true;
    }
}

bool HiveAcceptAcross(HiveReader *r, const char *text)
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

void HiveSkipBlanksAcross(HiveReader *r)
{
    for (;;) {
        while (r->pos < r->end && IsBlank(r->buffer[r->pos]))
            r->pos++;
        if (r->pos < r->end || !HiveFill(r))
            return;
    }
}
