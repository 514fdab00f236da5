/*
 * Defines the one writable table that the report and the name lookup share, together with the
 * registry key's path. Names and line formats are set here, while the paths start empty, with room
 * for 255 characters and a terminator.
 */
#include "shell_folders/shell_folders.h"

const char ShellFoldersKeyPath[] =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";

// Static storage: every path starts as the empty string.
ShellFolderRow ShellFolderTable[] = {
    {"AppData", "RoamingAppData", "Application Data: \t%s", {}},
    {"Cache", "InternetCache", "\nInternet Cache: \t%s", {}},
    {"Cookies", "Cookies", "\nCookies: \t\t%s", {}},
    {"Desktop", "Desktop", "\nDesktop: \t\t%s", {}},
    {"Favorites", "Favorites", "\nFavorites: \t\t%s", {}},
    {"Fonts", "Fonts", "\nFonts: \t\t\t%s", {}},
    {"History", "History", "\nInternet History: \t%s", {}},
    {"NetHood", "NetHood", "\nNetwork Neighbourhood: \t%s", {}},
    {"Personal", "Documents", "\nMy Documents: \t\t%s", {}},
    {"SendTo", "SendTo", "\nSend To: \t\t%s", {}},
    {"Start Menu", "StartMenu", "\nStart Menu: \t\t%s", {}},
    {"Recent", "Recent", "\nRecent Documents: \t%s", {}},
    {"Programs", "Programs", "\nStart-Menu programs: \t%s", {}},
    {"Startup", "Startup", "\nStart-Menu autostart: \t%s", {}},
};

// Counted by the compiler, so an added row is included. The first format alone lacks the leading
// newline.
const std::size_t ShellFolderCount = sizeof ShellFolderTable / sizeof ShellFolderTable[0];
