#ifndef REPORT_SHELL_FOLDER_TABLE_H
#define REPORT_SHELL_FOLDER_TABLE_H

#include <cstddef>

enum { FolderPathSize = 256 };

extern const char ShellFoldersKeyPath[];

struct ShellFolderRow {
    const char *valueName;
    const char *lineFormat; // "%s" marks the path; a leading \n ends the line before
    char path[FolderPathSize];
};

extern ShellFolderRow ShellFolderTable[];
extern const std::size_t ShellFolderCount;

#endif
