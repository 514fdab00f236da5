// A line on standard error about something given from outside the program.
#ifndef CONSOLE_ERROR_LINE_H
#define CONSOLE_ERROR_LINE_H

// Writes "shellfolders: ", before, the value (none when null) with its
// control characters shown as '?', so that what it holds cannot break or
// end the line, then after, which ends the line or leaves it to the caller.
void TellValue(const char *before, const char *value, const char *after);

// The same line, ending in ": " and what the errno value error means.
void TellFailure(const char *before, const char *value, int error);

#endif
