#include "compat/winreg/hive_reader.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "compat/wine_prefix/wine_prefix.h"

// Windows are mapped at an address that is a multiple of this.
enum : std::size_t { MapAlign = std::size_t{2} << 20 };

static bool UseMapping = false;
static std::size_t Page; // the system's page size, once mapping has started

// Address space kept for the mapped window, and the mapping in it now.
static unsigned char *Reserved;
static std::size_t ReservedSize;
static unsigned char *MapBase;

// The window's mapping, for the bus error handler: a file shortened while
// it is mapped makes its lost pages fault.
static volatile std::uintptr_t GuardStart, GuardEnd;
static volatile std::sig_atomic_t Shortened;
static struct sigaction PreviousBusAction;
static bool HandlerSet;

// Pages of zeros, readable or (with MAP_NORESERVE) not, where flags say; they
// lie in the reservation, unmapped with it.
static void *MapZeros(void *at, std::size_t n, int flags)
{
    int prot = (flags & MAP_NORESERVE) ? PROT_NONE : PROT_READ;
    // cppcheck-suppress invalidFunctionArg ; an anonymous mapping takes no file
    return mmap(at, n, prot, flags | MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
}

// A fault in the window: what the file lost reads as zeros, which end every
// line, and the reader ends there. Any other bus error goes where it went
// before. (mmap is a plain system call here, safe in a handler.)
static void OnBusError(int sig, siginfo_t *info, void *context)
{
    std::uintptr_t at = reinterpret_cast<std::uintptr_t>(info->si_addr);
    if (info->si_code > 0 && at >= GuardStart && at < GuardEnd) {
        std::uintptr_t page = at & ~static_cast<std::uintptr_t>(Page - 1);
        void *zeros = MapZeros(reinterpret_cast<void *>(page), GuardEnd - page, MAP_FIXED);
        if (zeros != MAP_FAILED) {
            MapBase = static_cast<unsigned char *>(zeros) - (page - GuardStart); // unmoved
            Shortened = 1;
            return;
        }
    }
    if (PreviousBusAction.sa_flags & SA_SIGINFO) {
        PreviousBusAction.sa_sigaction(sig, info, context);
        return;
    }
    if (PreviousBusAction.sa_handler != SIG_DFL && PreviousBusAction.sa_handler != SIG_IGN) {
        PreviousBusAction.sa_handler(sig);
        return;
    }
    signal(SIGBUS, SIG_DFL); // the fault comes again, and ends the program as it would have
    if (info->si_code <= 0)
        raise(SIGBUS);
}

// Address space for the window, aligned; and the handler that a shortened
// file needs. False when the file cannot be mapped, and is read instead.
static bool StartMapping()
{
    struct sigaction action;
    if (!Reserved) {
        Page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
        ReservedSize = (HiveBufferSize + Page - 1) / Page * Page + Page + MapAlign;
        void *at = MapZeros(nullptr, ReservedSize, MAP_NORESERVE);
        if (at == MAP_FAILED)
            return false;
        Reserved = static_cast<unsigned char *>(at);
        std::uintptr_t base = reinterpret_cast<std::uintptr_t>(at);
        MapBase = reinterpret_cast<unsigned char *>((base + MapAlign - 1) / MapAlign * MapAlign);
    }
    if (!HandlerSet) {
        std::memset(&action, 0, sizeof action);
        action.sa_sigaction = OnBusError;
        action.sa_flags = SA_SIGINFO;
        sigemptyset(&action.sa_mask);
        if (sigaction(SIGBUS, &action, &PreviousBusAction) != 0)
            return false;
        HandlerSet = true;
    }
    return true;
}

static void StopMapping()
{
    GuardStart = GuardEnd = 0;
    if (HandlerSet)
        sigaction(SIGBUS, &PreviousBusAction, nullptr);
    HandlerSet = false;
    if (Reserved)
        munmap(Reserved, ReservedSize);
    Reserved = MapBase = nullptr;
}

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
// the file went when opened. An error, or a file shortened under its
// mapping, reads as the end of the file.
static void LoadWindow(HiveReader *r, std::int64_t offset)
{
    r->windowOffset = offset;
    r->pos = r->end = 0;
    r->window = r->buffer;
    if (r->fd < 0 || Shortened || offset >= r->size)
        return;
    std::int64_t left = r->size - offset;
    std::size_t n = HiveBufferSize;
    if (left < HiveBufferSize)
        n = static_cast<std::size_t>(left);
    if (!r->mapped) {
        ssize_t got = ReadAt(r->fd, r->buffer, n, offset);
        if (got < 0)
            r->error = errno;
        r->end = got > 0 ? static_cast<std::size_t>(got) : 0;
        return;
    }
    std::int64_t page = static_cast<std::int64_t>(Page);
    std::int64_t from = offset / page * page;
    std::size_t length = static_cast<std::size_t>(offset - from) + n;
    // Populated at once: one call rather than a fault for each run of pages.
    const int flags = MAP_PRIVATE | MAP_FIXED | MAP_POPULATE;
    void *at = mmap(MapBase, length, PROT_READ, flags, r->fd, static_cast<off_t>(from));
    if (at == MAP_FAILED) {
        r->error = errno;
        return;
    }
    MapBase = static_cast<unsigned char *>(at); // where it was asked to go: in the reservation
    GuardStart = reinterpret_cast<std::uintptr_t>(MapBase);
    GuardEnd = GuardStart + length;
    r->window = MapBase + (offset - from);
    r->end = n;
}

static bool WindowStartsWith(const HiveReader *r, const char *text)
{
    std::size_t n = std::strlen(text);
    return r->end >= n && std::memcmp(r->window, text, n) == 0;
}

// Wine loads only a file whose first line is exactly the header; CR LF loads too.
static bool HasHeader(const HiveReader *r)
{
    return WindowStartsWith(r, "WINE REGISTRY Version 2\n") ||
           WindowStartsWith(r, "WINE REGISTRY Version 2\r\n");
}

void HiveUseMapping(bool use)
{
    UseMapping = use;
}

void HiveOpen(HiveReader *r)
{
    char path[PATH_MAX];
    struct stat st;

    r->fd = -1;
    r->error = 0;
    Shortened = 0;
    r->mapped = false;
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
    r->mapped = UseMapping && StartMapping();
    LoadWindow(r, 0);
    if (r->end == 0 && r->mapped && r->size > 0) {
        StopMapping(); // mapping is not for every file system: read it
        r->mapped = false;
        r->error = 0;
        LoadWindow(r, 0);
    }
    if (!HasHeader(r))
        HiveClose(r);
}

void HiveClose(HiveReader *r)
{
    if (r->fd >= 0)
        close(r->fd);
    if (r->mapped)
        StopMapping();
    r->fd = -1;
    r->mapped = false;
    r->window = r->buffer;
    r->pos = r->end = 0;
}

// Whether nothing but blanks lies between the last line end and window[at],
// looking back before the window where need be.
static bool LineBegunAt(HiveReader *r, std::size_t at);

// Whether a line begins at window[0], from the bytes before it in the file.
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
    while (at > 0 && IsBlank(r->window[at - 1]))
        at--;
    return at > 0 ? r->window[at - 1] == '\n' : LineBegunBeforeWindow(r);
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
    r->pos = static_cast<std::size_t>(offset - r->windowOffset);
    if (r->pos > r->end)
        r->pos = r->end;
    r->lineBegunKnown = false;
}

void HiveSkipLineAcross(HiveReader *r)
{
    for (;;) {
        const void *nl = std::memchr(r->window + r->pos, '\n', r->end - r->pos);
        if (nl) {
            r->pos =
                static_cast<std::size_t>(static_cast<const unsigned char *>(nl) - r->window) + 1;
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
        const void *hit = std::memchr(r->window + r->pos, c, r->end - r->pos);
        if (!hit) {
            r->pos = r->end;
            if (!HiveFill(r))
                return false;
            continue;
        }
        std::size_t at =
            static_cast<std::size_t>(static_cast<const unsigned char *>(hit) - r->window);
        r->pos = at + 1;
        if ((at > 0 && r->window[at - 1] == '\n') || LineBegunAt(r, at)) // the usual first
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
        while (r->pos < r->end && IsBlank(r->window[r->pos]))
            r->pos++;
        if (r->pos < r->end || !HiveFill(r))
            return;
    }
}
