// Wine's side of a path: an NT path of the DOS namespace (what follows
// "\??\") as the Linux path that Wine opens for it, found below the prefix's
// dosdevices folder; and the drive that holds a Linux folder.
#ifndef UNIX_PATH_DOS_DEVICES_H
#define UNIX_PATH_DOS_DEVICES_H

#include <cstddef>

#include "unix_path/path_text.h"

enum NtLookUp {
    LastMayBeMissing, // as for a file about to be made: winepath's way
    AllMustExist,     // as for a folder to be opened
};

// Writes to linuxPath the Linux path of ntPath ("c:\users\x",
// "UNC\server\share", "com1", "unix\etc"), and tells whether Wine finds one: a drive or
// other entry of dosdevices, then each name below it looked up exactly first
// and then without regard to case; in a 64-bit prefix, C:\windows\system32
// redirected as for a 32-bit program. False too where the path does not fit.
bool LinuxPathOfNtPath(const char *dosdevices, const char *ntPath, NtLookUp how,
                       PathText *linuxPath);

// The drive whose folder is the Linux folder path or holds it most closely
// ('a' to 'z', the first letter where two drives share a folder), or 0 for
// none; *below is where the rest of path starts. So Wine finds the drive of
// a Linux folder, its current folder among them.
char DriveHolding(const char *dosdevices, const char *path, std::size_t *below);

// A folder, or a link that leads to one.
bool IsFolder(const char *path);

// How many UTF-16 units Wine makes of n bytes of text.
std::size_t Utf16Length(const char *text, std::size_t n);

#endif
