#ifndef REPORT_SHELL_FOLDER_REPORT_H
#define REPORT_SHELL_FOLDER_REPORT_H

#include <cstddef>

#include "shell_folders/shell_folders.h"

void WriteReportHeading();
void ReadShellFolders();
// The folder lines, then the closing.
void WriteShellFolders();
void WriteReportClosing();

// The row's line format with path in place of "%s", taken as it is (a
// percent sign or a backslash in it is a plain character), in line, cut to
// its size bytes. Returns line, or the format itself when it has no "%s".
const char *FormatFolderLine(const ShellFolderRow *row, const char *path, char *line,
                             std::size_t size);

#endif
