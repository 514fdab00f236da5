#include <cerrno>
#include <csignal>
#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

#include "console/report_output.h"

// The error of the first write to standard output that failed, or 0.
static int WriteError;

// A descriptor of the three standard ones that is closed at start gets
// /dev/null, so that no file the program opens takes its number; a closed
// standard output counts as a failed write.
static void OpenIfClosed(int fd, int flags)
{
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF)
        return;
    if (fd == STDOUT_FILENO)
        WriteError = EBADF;
    // The lowest free descriptor, so this one, as those below it are open by
    // now. Where /dev/null cannot be opened it stays closed.
    int opened = open("/dev/null", flags);
    if (opened > fd)
        close(opened);
}

// A reader of standard output that goes away makes the writes fail with
// EPIPE, instead of ending the process with SIGPIPE.
void StartReportOutput()
{
    OpenIfClosed(STDIN_FILENO, O_RDONLY);
    OpenIfClosed(STDOUT_FILENO, O_WRONLY);
    OpenIfClosed(STDERR_FILENO, O_WRONLY);
    std::signal(SIGPIPE, SIG_IGN);
}

// The registry's text is already in the host's own character set.
void WriteReportText(const char *text)
{
    if (WriteError == 0 && std::fputs(text, stdout) == EOF)
        WriteError = errno;
}

bool FinishReportOutput()
{
    if (WriteError == 0 && std::fflush(stdout) == EOF)
        WriteError = errno;
    if (WriteError == 0 || WriteError == EPIPE)
        return true;
    errno = WriteError;
    std::perror("shellfolders: write error");
    return false;
}
