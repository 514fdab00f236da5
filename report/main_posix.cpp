// shellfolders on Linux: the report, or with --unix the same report with each
// folder as the Linux path that Wine uses for it.
#include <climits>
#include <cstddef>
#include <cstdio>
#include <cstring>

#include "command_line/command_line.h"
#include "console/report_output.h"
#include "report/shell_folder_report.h"
#include "report/shell_folder_table.h"
#include "unix_path/unix_path.h"

// The row's line format with its Linux path in place of "%s". The line may
// be longer than ReportLineSize, a Windows console's limit: a Linux stream
// takes it whole.
static void WriteUnixFolderLine(const ShellFolderRow *row)
{
    static char path[PATH_MAX];
    static char line[64 + PATH_MAX];
    const char *format = row->lineFormat;
    const char *marker = std::strstr(format, "%s");

    if (!marker) {
        WriteReportText(format);
        return;
    }
    UnixPathOf(row->path, path, sizeof path);
    std::snprintf(line, sizeof line, "%.*s%s%s", static_cast<int>(marker - format), format, path,
                  marker + 2);
    WriteReportText(line);
}

static void WriteUnixShellFolders()
{
    for (std::size_t i = 0; i < ShellFolderCount; i++)
        WriteUnixFolderLine(&ShellFolderTable[i]);
    WriteReportText("\n");
}

int main(int argc, char *argv[])
{
    StartReportOutput();
    ProgramAction action = ReadCommandLine(argc, argv);
    if (action == RefuseCommandLine)
        return CommandLineMistakeStatus;
    if (action == ShowUsage || action == ShowVersion) {
        (action == ShowUsage ? WriteUsage : WriteVersion)();
        return 0;
    }
    WriteReportHeading();
    ReadShellFolders();
    (action == ShowUnixReport ? WriteUnixShellFolders : WriteShellFolders)();
    return 0;
}
