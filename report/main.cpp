// shellfolders: shows where the current user's special folders lie on disk,
// as the shell records them in the registry.
#include <cstdlib>

#include "console/report_output.h"
#include "report/shell_folder_report.h"

int main()
{
    StartReportOutput();
    WriteReportHeading();
    ReadShellFolders();
    WriteShellFolders();
    return FinishReportOutput() ? EXIT_SUCCESS : EXIT_FAILURE;
}
