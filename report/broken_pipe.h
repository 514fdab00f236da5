#ifndef REPORT_BROKEN_PIPE_H
#define REPORT_BROKEN_PIPE_H

// A reader of standard output that has gone away makes the writes fail, as on
// Windows, instead of ending the process with a signal. Windows has no such
// signal, so there it is nothing to do.
#ifdef _WIN32
inline void TreatBrokenPipeAsFailedWrite()
{
}
#else
void TreatBrokenPipeAsFailedWrite();
#endif

#endif
