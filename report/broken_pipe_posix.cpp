#include "report/broken_pipe.h"

#include <csignal>

void TreatBrokenPipeAsFailedWrite()
{
    // Writes then fail with EPIPE, which the report does not examine.
    std::signal(SIGPIPE, SIG_IGN);
}
