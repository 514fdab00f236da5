// shellfolders: shows where the current user's special folders lie on disk,
// as the shell records them in the registry.
#include "report/shell_folder_report.h"

int main()
{
    WriteReportHeading();
    ReadShellFolders();
    WriteShellFolders();
    return 0;
}
