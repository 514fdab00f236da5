/*
 * Holds the registry key path and one row per folder; each row's path is filled in place by the
 * reading code, and the order of the rows is the order of the report.
 */
#include "report/shell_folder_table.h"

const char ShellFoldersKeyPath[] =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";

// Static storage: every path starts as the empty string.
ShellFolderRow ShellFolderTable[] = {
    {"AppData", "Application Data: \t%s", {}},
    {"Cache", "\nInternet Cache: \t%s", {}},
    {"Cookies", "\nCookies: \t\t%s", {}},
    {"Desktop", "\nDesktop: \t\t%s", {}},
    {"Favorites", "\nFavorites: \t\t%s", {}},
    {"Fonts", "\nFonts: \t\t\t%s", {}},
    {"History", "\nInternet History: \t%s", {}},
    {"NetHood", "\nNetwork Neighbourhood: \t%s", {}},
    {"Personal", "\nMy Documents: \t\t%s", {}},
    {"SendTo", "\nSend To: \t\t%s", {}},
    {"Start Menu", "\nStart Menu: \t\t%s", {}},
    {"Recent", "\nRecent Documents: \t%s", {}},
    {"Programs", "\nStart-Menu programs: \t%s", {}},
    {"Startup", "\nStart-Menu autostart: \t%s", {}},
};

// Counted here because the header declares the array without a bound, so code that includes it
// cannot take its size.
const std::size_t ShellFolderCount = sizeof ShellFolderTable / sizeof ShellFolderTable[0];
