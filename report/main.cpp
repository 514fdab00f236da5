// shellfolders: shows where the current user's special folders lie on disk,
// as the shell records them in the registry.
#include "report/broken_pipe.h"
#include "report/shell_folder_report.h"

int main()
{
    TreatBrokenPipeAsFailedWrite();
    WriteReportHeading();
    ReadShellFolders();
    WriteShellFolders();
    return 0;
}
