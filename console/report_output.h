// How the report's text reaches standard output: the one place that knows
// whether it goes to a console, a file or a pipe, and whether it got there.
#ifndef CONSOLE_REPORT_OUTPUT_H
#define CONSOLE_REPORT_OUTPUT_H

// Once, before the first write (and, on Linux, before any file is opened).
void StartReportOutput();

// The longest line, its line feed included, that reaches a console whole.
enum { ReportLineSize = 511 };

// Writes text, a narrow string of any length whose line feeds end its
// lines, none longer than ReportLineSize bytes. After a write has failed,
// the rest is not written.
void WriteReportText(const char *text);

// Once, after the last write: whether all of the text was written, or its
// reader went away (a closed pipe, which is no failure). Otherwise the
// reason is told in one line on standard error, and the answer is false.
bool FinishReportOutput();

#endif
