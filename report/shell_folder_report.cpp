#include "report/shell_folder_report.h"

#include <cstdio>

#include "registry/query_registry_value.h"
#include "report/shell_folder_table.h"

static const char Introduction[] =
    "-= What is this ? =-\n"
    "Demo program for retriving system directorys from the registry\n\n";
static const char CreditBlock[] = "-= Programmer =-\n"
                                  "shellfolders, written by the shellfolders project\n\n";
static const char OutputHeading[] = "-= Output =-\n";
static const char Closing[] = "\n";

// Write results are not examined: the report has nowhere else to go.
void WriteReportHeading()
{
    std::fputs(Introduction, stdout);
    std::fputs(CreditBlock, stdout);
    std::fputs(OutputHeading, stdout);
}

static void ReadShellFolder(ShellFolderRow *row)
{
    BYTE *field = reinterpret_cast<BYTE *>(row->path);

    // A failed read may leave anything in the field (ERROR_MORE_DATA does):
    // show an empty path rather than a fragment.
    if (!QueryRegistryValue(HKEY_CURRENT_USER, ShellFoldersKeyPath, row->valueName, field,
                            FolderPathSize))
        row->path[0] = '\0';
    // Data that fills the whole field carries no terminator of its own.
    row->path[FolderPathSize - 1] = '\0';
}

void ReadShellFolders()
{
    for (std::size_t i = 0; i < ShellFolderCount; i++)
        ReadShellFolder(&ShellFolderTable[i]);
}

void WriteShellFolders()
{
    for (std::size_t i = 0; i < ShellFolderCount; i++)
        std::printf(ShellFolderTable[i].lineFormat, ShellFolderTable[i].path);
    std::fputs(Closing, stdout);
}
