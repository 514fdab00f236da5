// The fourteen folders of the report: the value each is read from, the name
// the Windows shell knows it by, and its line in the report. The report, the
// Linux program's folder operands, its usage and (through a test) its bash
// completion all take them from here.
#ifndef SHELL_FOLDERS_SHELL_FOLDERS_H
#define SHELL_FOLDERS_SHELL_FOLDERS_H

#include <cstddef>

enum { FolderPathSize = 256 };

extern const char ShellFoldersKeyPath[];

struct ShellFolderRow {
    const char *valueName;
    const char *knownFolderName; // as the shell's known folders name it
    const char *lineFormat;      // "%s" marks the path; a leading \n ends the line before
    char path[FolderPathSize];
};

extern ShellFolderRow ShellFolderTable[];
extern const std::size_t ShellFolderCount;

// The folders by name, as the Linux program's command line takes them: a
// row's value name, its known-folder name, or its label as the report shows
// it without the colon, in any case. The row that name names, or null.
const ShellFolderRow *FindShellFolder(const char *name);

// The row's label: where it starts in the line format, and its length.
const char *ShellFolderLabel(const ShellFolderRow *row, std::size_t *length);

#endif
