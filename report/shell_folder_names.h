// The folders by name, as the Linux program's command line takes them: a
// row's value name, or its label as the report shows it without the colon,
// in any case.
#ifndef REPORT_SHELL_FOLDER_NAMES_H
#define REPORT_SHELL_FOLDER_NAMES_H

#include <cstddef>

#include "report/shell_folder_table.h"

// The row that name names, or null.
const ShellFolderRow *FindShellFolder(const char *name);

// The row's label: where it starts in the line format, and its length.
const char *ShellFolderLabel(const ShellFolderRow *row, std::size_t *length);

#endif
