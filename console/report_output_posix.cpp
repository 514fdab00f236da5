#include <cstdio>

#include "console/report_output.h"

// What standard output needs from the host before the first write goes
// here; nothing yet.
void StartReportOutput()
{
}

// The registry's text is already in the host's own character set.
void WriteReportText(const char *text)
{
    std::fputs(text, stdout);
}
