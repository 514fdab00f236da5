#include "report/shell_folder_report.h"

#include <cstring>

#include "console/report_output.h"
#include "registry/query_registry_value.h"
#include "report/shell_folder_table.h"

// Room for the longest line format and a whole path field.
enum { FolderLineSize = 64 + FolderPathSize };
static_assert(FolderLineSize - 1 <= ReportLineSize, "a folder line must reach a console whole");

static const char Introduction[] =
    "-= What is this ? =-\n"
    "Demo program for retriving system directorys from the registry\n\n";
static const char CreditBlock[] = "-= Programmer =-\n"
                                  "shellfolders, written by the shellfolders project\n\n";
static const char OutputHeading[] = "-= Output =-\n";
static const char Closing[] = "\n";
static const char PathMarker[] = "%s";

void WriteReportHeading()
{
    WriteReportText(Introduction);
    WriteReportText(CreditBlock);
    WriteReportText(OutputHeading);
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

// Appends at most count bytes of text to line, which stays terminated.
static void AppendText(char *line, std::size_t *used, const char *text, std::size_t count)
{
    for (; count > 0 && *text != '\0' && *used < FolderLineSize - 1; count--)
        line[(*used)++] = *text++;
    line[*used] = '\0';
}

// The row's line format with its path in place of "%s", taken as it is:
// a percent sign or a backslash in the path is a plain character.
static const char *FolderLine(const ShellFolderRow *row)
{
    static char line[FolderLineSize];
    const char *format = row->lineFormat;
    const char *marker = std::strstr(format, PathMarker);
    std::size_t used = 0;

    if (!marker)
        return format;
    AppendText(line, &used, format, static_cast<std::size_t>(marker - format));
    AppendText(line, &used, row->path, FolderPathSize);
    AppendText(line, &used, marker + sizeof PathMarker - 1, FolderLineSize);
    return line;
}

void WriteShellFolders()
{
    for (std::size_t i = 0; i < ShellFolderCount; i++)
        WriteReportText(FolderLine(&ShellFolderTable[i]));
    WriteReportText(Closing);
}
