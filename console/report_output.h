// How the report's text reaches standard output: the one place that knows
// whether it goes to a console, a file or a pipe.
#ifndef CONSOLE_REPORT_OUTPUT_H
#define CONSOLE_REPORT_OUTPUT_H

// Once, before the first write.
void StartReportOutput();

// The longest line, its line feed included, that reaches a console whole.
enum { ReportLineSize = 511 };

// Writes text, a narrow string of any length whose line feeds end its
// lines, none longer than ReportLineSize bytes. Nothing is reported: the
// report has nowhere else to go.
void WriteReportText(const char *text);

#endif
