/*
 * Prints diagnostics to standard error; TellFailure extends TellValue's filtered line.
 */
#include "console/error_line.h"

#include <cstdio>
#include <cstring>

void TellValue(const char *before, const char *value, const char *after)
{
    std::fprintf(stderr, "shellfolders: %s", before);
    for (const char *c = value; c && *c; c++) {
        // Unsigned, or bytes from 0x80 up could turn negative and print as '?'.
        int ch = static_cast<unsigned char>(*c);
        std::fputc(ch < 0x20 || ch == 0x7F ? '?' : ch, stderr);
    }
    std::fputs(after, stderr);
}

void TellFailure(const char *before, const char *value, int error)
{
    TellValue(before, value, ": ");
    // Uses the parameter, as the writes above may change errno.
    std::fprintf(stderr, "%s\n", std::strerror(error));
}
