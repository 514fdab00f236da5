#include <cstdio>
#include <cstring>

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include "console/report_output.h"

// Room for the longest text the report writes, a folder line, in UTF-16
// with its line end.
enum { WideTextSize = 512 };

// Standard output while it is a console that takes wide text; null for a
// file, a pipe, no handle at all, or a console that refused.
static HANDLE ConsoleOutput;

void StartReportOutput()
{
    HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    DWORD mode;
    if (GetConsoleMode(output, &mode))
        ConsoleOutput = output;
}

// The ANSI text in UTF-16, each line feed as CR LF as text mode writes it.
// 0 when it does not convert or fit. A line feed is never part of a
// character, in any ANSI code page, so the text converts line by line.
static DWORD WidenText(const char *text, WCHAR *wide, DWORD size)
{
    DWORD used = 0;
    for (;;) {
        const char *lineFeed = std::strchr(text, '\n');
        std::size_t length =
            lineFeed ? static_cast<std::size_t>(lineFeed - text) : std::strlen(text);
        if (length > 0) {
            if (used == size) // a size of 0 would only ask for the size
                return 0;
            int count = MultiByteToWideChar(CP_ACP, 0, text, static_cast<int>(length), wide + used,
                                            static_cast<int>(size - used));
            if (count == 0)
                return 0;
            used += static_cast<DWORD>(count);
        }
        if (!lineFeed)
            return used;
        if (size - used < 2)
            return 0;
        wide[used++] = L'\r';
        wide[used++] = L'\n';
        text = lineFeed + 1;
    }
}

// On a console the text goes as the characters it stands for, whatever the
// console's code page (which is the shell's, so it stays as it is). Files
// and pipes get the ANSI bytes through the C runtime's text mode.
void WriteReportText(const char *text)
{
    static WCHAR wide[WideTextSize];

    if (text[0] == '\0')
        return;
    if (ConsoleOutput) {
        DWORD length = WidenText(text, wide, WideTextSize);
        DWORD written;
        if (length > 0 && WriteConsoleW(ConsoleOutput, wide, length, &written, nullptr))
            return;
        // The bytes from here on, so that no later text overtakes them.
        ConsoleOutput = nullptr;
    }
    std::fputs(text, stdout);
}
