// shellfolders on Linux: the report, or with --unix the same report with each
// folder as the Linux path that Wine uses for it.
#include <climits>
#include <cstddef>

#include "command_line/command_line.h"
#include "compat/wine_prefix/wine_prefix.h"
#include "console/report_output.h"
#include "report/shell_folder_report.h"
#include "report/shell_folder_table.h"
#include "unix_path/unix_path.h"

// Each folder as its Linux path. A line may be longer than ReportLineSize, a
// Windows console's limit: a Linux stream takes it whole.
static void WriteUnixShellFolders()
{
    static char path[PATH_MAX];
    static char line[64 + PATH_MAX];
    for (std::size_t i = 0; i < ShellFolderCount; i++) {
        const ShellFolderRow *row = &ShellFolderTable[i];
        UnixPathOf(row->path, path, sizeof path);
        WriteReportText(FormatFolderLine(row, path, line, sizeof line));
    }
    WriteReportClosing();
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
    if (!WinePrefixUsable())
        return 1; // where Wine itself would refuse to start
    WriteReportHeading();
    ReadShellFolders();
    (action == ShowUnixReport ? WriteUnixShellFolders : WriteShellFolders)();
    return 0;
}
