#include <cstdio>

#include "console/report_output.h"

// Standard output setup for a host without Windows goes here.
void StartReportOutput()
{
}

// The registry's text is already in the host's own character set.
void WriteReportText(const char *text)
{
    std::fputs(text, stdout);
}
