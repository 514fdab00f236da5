// shellfolders on Linux: the report, or the path of each folder named alone;
// with --unix each folder as the Linux path that Wine uses for it.
#include <climits>
#include <cstddef>
#include <cstdlib>

#include "command_line/command_line.h"
#include "compat/wine_prefix/wine_prefix.h"
#include "compat/winreg/winreg.h"
#include "console/error_line.h"
#include "console/report_output.h"
#include "report/shell_folder_report.h"
#include "shell_folders/shell_folders.h"
#include "unix_path/unix_path.h"

// The row's path, or the Linux path that Wine uses for it.
static const char *FolderPath(const ShellFolderRow *row, bool unixPath)
{
    static char path[PATH_MAX];
    if (!unixPath)
        return row->path;
    UnixPathOf(row->path, path, sizeof path);
    return path;
}

// Each folder as its Linux path. A line may be longer than ReportLineSize, a
// Windows console's limit: a Linux stream takes it whole.
static void WriteUnixShellFolders()
{
    static char line[64 + PATH_MAX];
    for (std::size_t i = 0; i < ShellFolderCount; i++) {
        const ShellFolderRow *row = &ShellFolderTable[i];
        WriteReportText(FormatFolderLine(row, FolderPath(row, true), line, sizeof line));
    }
    WriteReportClosing();
}

// Each named folder's path on a line of its own, an empty line for one that
// is not set (or cannot be given as a Linux path); false when there was one.
static bool WriteNamedFolders(char *const names[], int count, bool unixPaths)
{
    bool allSet = true;
    for (int i = 0; i < count; i++) {
        const char *path = FolderPath(FindShellFolder(names[i]), unixPaths);
        allSet = allSet && path[0] != '\0';
        WriteReportText(path);
        WriteReportText("\n");
    }
    return allSet;
}

// A registry that cannot be read is told before anything is written, naming
// the file and why; its hive, once opened, serves the report too.
static bool RegistryReadable()
{
    int error = WinregHiveError();
    if (error == 0)
        return true;
    char path[PATH_MAX] = "user.reg";
    WinePrefixFile("user.reg", path, sizeof path);
    if (error == WinregNotRegularFile)
        TellValue("cannot read ", path, ": not a regular file\n");
    else
        TellFailure("cannot read ", path, error);
    return false;
}

int main(int argc, char *argv[])
{
    StartReportOutput();
    CommandLine line = ReadCommandLine(argc, argv);
    if (line.action == RefuseCommandLine)
        return CommandLineMistakeStatus;
    bool readsRegistry = line.action == ShowReport || line.action == ShowFolders;
    if (readsRegistry && (!WinePrefixUsable() || !RegistryReadable()))
        return EXIT_FAILURE; // where Wine itself would refuse to start, or nothing can be read
    int status = EXIT_SUCCESS;
    switch (line.action) {
    case RefuseCommandLine: break;
    case ShowUsage: WriteUsage(); break;
    case ShowVersion: WriteVersion(); break;
    case ShowReport:
        WriteReportHeading();
        ReadShellFolders();
        (line.unixPaths ? WriteUnixShellFolders : WriteShellFolders)();
        break;
    case ShowFolders:
        ReadShellFolders();
        if (!WriteNamedFolders(line.folderNames, line.folderCount, line.unixPaths))
            status = EXIT_FAILURE;
        break;
    }
    return FinishReportOutput() ? status : EXIT_FAILURE;
}
