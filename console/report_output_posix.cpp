#include <csignal>
#include <cstdio>

#include "console/report_output.h"

// A reader of standard output that has gone away makes the writes fail, as on
// Windows, instead of ending the process with SIGPIPE; the report does not
// examine them.
void StartReportOutput()
{
    std::signal(SIGPIPE, SIG_IGN);
}

// The registry's text is already in the host's own character set.
void WriteReportText(const char *text)
{
    std::fputs(text, stdout);
}
