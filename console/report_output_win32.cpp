#include <cerrno>
#include <cstdio>
#include <cstring>

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include "console/report_output.h"

// Room for the longest line the text may hold, in UTF-16 with CR LF: no
// ANSI character widens to more than one unit per byte.
enum { WideTextSize = ReportLineSize + 1 };

// Standard output while it is a console that takes wide text; null for a
// file, a pipe, no handle at all, or a console that refused.
static HANDLE ConsoleOutput;

// The first write that failed: the C runtime's error and the system's.
static bool WriteFailed;
static int WriteErrno;
static DWORD WriteSystemError;

static void NoteFailedWrite()
{
    WriteFailed = true;
    WriteErrno = errno;
    WriteSystemError = GetLastError();
}

void StartReportOutput()
{
    HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    DWORD mode;
    if (GetConsoleMode(output, &mode))
        ConsoleOutput = output;
}

// Where the line that starts at text ends: past its line feed, or at the
// text's end.
static const char *LineEnd(const char *text)
{
    const char *lineFeed = std::strchr(text, '\n');
    return lineFeed ? lineFeed + 1 : text + std::strlen(text);
}

// The ANSI line in UTF-16, its line feed as CR LF as text mode writes it.
// 0 when it does not convert or fit. A line feed is never part of a
// character, in any ANSI code page, so the text converts line by line.
static DWORD WidenLine(const char *line, const char *end, WCHAR *wide, DWORD size)
{
    bool lineFeed = end[-1] == '\n';
    int length = static_cast<int>(end - line) - (lineFeed ? 1 : 0);
    DWORD used = 0;

    if (length > 0) {
        if (size == 0) // a size of 0 would only ask for the size
            return 0;
        used = static_cast<DWORD>(
            MultiByteToWideChar(CP_ACP, 0, line, length, wide, static_cast<int>(size)));
        if (used == 0)
            return 0;
    }
    if (lineFeed) {
        if (size - used < 2)
            return 0;
        wide[used++] = L'\r';
        wide[used++] = L'\n';
    }
    return used;
}

// Writes all of it, the rest again when the console takes only part.
static bool WriteWide(const WCHAR *wide, DWORD length)
{
    while (length > 0) {
        DWORD written = 0;
        if (!WriteConsoleW(ConsoleOutput, wide, length, &written, nullptr) || written == 0)
            return false;
        wide += written;
        length -= written;
    }
    return true;
}

// On a console the text goes as the characters it stands for, whatever the
// console's code page (which is the shell's, so it stays as it is), as many
// lines at a time as the buffer holds. Files and pipes get the ANSI bytes
// through the C runtime's text mode, and so does a console that refuses, from
// the first line of the write it refused, so that no later text overtakes it.
void WriteReportText(const char *text)
{
    static WCHAR wide[WideTextSize];
    const char *held = text; // the first line in the buffer
    DWORD used = 0;

    while (ConsoleOutput && *text != '\0') {
        const char *end = LineEnd(text);
        DWORD count = WidenLine(text, end, wide + used, WideTextSize - used);
        if (count > 0) {
            used += count;
            text = end;
        } else if (used > 0 && WriteWide(wide, used)) {
            used = 0;
            held = text;
        } else {
            ConsoleOutput = nullptr;
        }
    }
    if (ConsoleOutput && WriteWide(wide, used))
        return;
    ConsoleOutput = nullptr;
    if (!WriteFailed && *held != '\0' && std::fputs(held, stdout) == EOF)
        NoteFailedWrite();
}

// A pipe whose reader has gone: Windows fails the first write after it with
// ERROR_BROKEN_PIPE (EPIPE to the C runtime) and later ones with
// ERROR_NO_DATA, and Wine every one with ERROR_PIPE_NOT_CONNECTED; the C
// runtime makes both of those EINVAL.
static bool ReaderHasGone()
{
    return WriteErrno == EPIPE || WriteSystemError == ERROR_NO_DATA ||
           WriteSystemError == ERROR_BROKEN_PIPE || WriteSystemError == ERROR_PIPE_NOT_CONNECTED;
}

bool FinishReportOutput()
{
    if (!WriteFailed && std::fflush(stdout) == EOF)
        NoteFailedWrite();
    if (!WriteFailed || ReaderHasGone())
        return true;
    errno = WriteErrno;
    std::perror("shellfolders: write error");
    return false;
}
