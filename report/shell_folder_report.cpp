#include "report/shell_folder_report.h"

#include <cstring>

#include "console/report_output.h"
#include "registry/query_registry_value.h"
#include "shell_folders/shell_folders.h"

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

void WriteReportClosing()
{
    WriteReportText(Closing);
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
    static bool expected;
    for (std::size_t i = 0; i < ShellFolderCount && !expected; i++)
        ExpectRegistryValue(ShellFolderTable[i].valueName);
    expected = true;
    for (std::size_t i = 0; i < ShellFolderCount; i++)
        ReadShellFolder(&ShellFolderTable[i]);
}

// Appends at most count bytes of text to line (size bytes), which stays
// terminated.
static void AppendText(char *line, std::size_t size, std::size_t *used, const char *text,
                       std::size_t count)
{
    for (; count > 0 && *text != '\0' && *used < size - 1; count--)
        line[(*used)++] = *text++;
    line[*used] = '\0';
}

const char *FormatFolderLine(const ShellFolderRow *row, const char *path, char *line,
                             std::size_t size)
{
    const char *format = row->lineFormat;
    const char *marker = std::strstr(format, PathMarker);
    std::size_t used = 0;

    if (!marker)
        return format;
    AppendText(line, size, &used, format, static_cast<std::size_t>(marker - format));
    AppendText(line, size, &used, path, size);
    AppendText(line, size, &used, marker + sizeof PathMarker - 1, size);
    return line;
}

void WriteShellFolders()
{
    static char line[FolderLineSize];
    for (std::size_t i = 0; i < ShellFolderCount; i++) {
        const ShellFolderRow *row = &ShellFolderTable[i];
        WriteReportText(FormatFolderLine(row, row->path, line, sizeof line));
    }
    WriteReportClosing();
}
