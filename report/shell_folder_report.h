#ifndef REPORT_SHELL_FOLDER_REPORT_H
#define REPORT_SHELL_FOLDER_REPORT_H

void WriteReportHeading();
void ReadShellFolders();
void WriteShellFolders();

#endif
