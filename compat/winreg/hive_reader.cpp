#include "compat/winreg/hive_reader.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "compat/wine_prefix/wine_prefix.h"

// Wine's own choice of prefix.
static bool HivePath(char *path, std::size_t size)
{
    return WinePrefixFile("user.reg", path, size);
}

static bool BufferStartsWith(const HiveReader *r, const char *text)
{
    std::size_t n = std::strlen(text);
    return r->end >= n && std::memcmp(r->buffer, text, n) == 0;
}

// Wine loads only a file whose first line is exactly the header; CR LF loads too.
static bool HasHeader(HiveReader *r)
{
    return HiveFill(r) && (BufferStartsWith(r, "WINE REGISTRY Version 2\n") ||
                           BufferStartsWith(r, "WINE REGISTRY Version 2\r\n"));
}

void HiveOpen(HiveReader *r)
{
    char path[PATH_MAX];
    struct stat st;

    r->fd = -1;
    r->error = 0;
    r->bufferOffset = 0;
    r->pos = r->end = 0;
    r->lineBegun = true;
    if (!HivePath(path, sizeof path)) {
        r->error = ENAMETOOLONG;
        return;
    }
    // Opening a named pipe would wait for a writer, and a device may wait as
    // well: open without waiting, and read only a regular file, or a folder
    // for the error its read gives, as usual (O_NONBLOCK, the one status flag
    // set, cleared).
    r->fd = open(path, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (r->fd < 0) {
        r->error = errno;
        return;
    }
    if (fstat(r->fd, &st) != 0)
        r->error = errno;
    else if (!S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode))
        r->error = HiveNotRegularFile;
    if (r->error != 0 || fcntl(r->fd, F_SETFL, 0) != 0 || !HasHeader(r))
        HiveClose(r);
}

void HiveClose(HiveReader *r)
{
    if (r->fd >= 0)
        close(r->fd);
    r->fd = -1;
    r->pos = r->end = 0;
}

bool HiveFill(HiveReader *r)
{
    ssize_t n;

    if (r->fd < 0)
        return false;
    r->lineBegun = HiveLineBegunAt(r, r->end);
    r->bufferOffset += static_cast<std::int64_t>(r->end);
    r->pos = r->end = 0;
    do
        n = read(r->fd, r->buffer, sizeof r->buffer);
    while (n < 0 && errno == EINTR);
    if (n < 0 && r->error == 0)
        r->error = errno; // else an error reads as the end of the file
    if (n <= 0)
        return false;
    r->end = static_cast<std::size_t>(n);
    return true;
}

void HiveSeek(HiveReader *r, std::int64_t offset)
{
    if (offset >= r->bufferOffset &&
        offset <= r->bufferOffset + static_cast<std::int64_t>(r->end)) {
        r->pos = static_cast<std::size_t>(offset - r->bufferOffset);
        return;
    }
    if (r->fd < 0 || lseek(r->fd, static_cast<off_t>(offset), SEEK_SET) < 0) {
        r->pos = r->end;
        return;
    }
    r->bufferOffset = offset;
    r->pos = r->end = 0;
    r->lineBegun = true; // the key search, which alone asks, seeks only to line starts
}

void HiveSkipLine(HiveReader *r)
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

void HiveSkipBlanks(HiveReader *r)
{
    for (;;) {
        while (r->pos < r->end && IsBlank(r->buffer[r->pos]))
            r->pos++;
        if (r->pos < r->end || !HiveFill(r))
            return;
    }
}
