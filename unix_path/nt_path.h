// Windows' side of a path: a Windows path as the NT path that Windows makes
// of it before opening it, in one step as RtlDosPathNameToNtPathName does.
#ifndef UNIX_PATH_NT_PATH_H
#define UNIX_PATH_NT_PATH_H

#include <cstddef>

#include "unix_path/path_text.h"

// Writes to ntPath the NT path, without its "\??\", of the first n bytes of
// path: "C:\a\..\b." gives "C:\b", "\\server\share\x" "UNC\server\share\x",
// "C:\x\com1.txt" "com1", "\\?\C:\a\..\b" "C:\a\..\b". Paths relative to a
// drive or to the current drive are taken from the current folder, as Wine
// sets it from the Linux one. False where Windows makes none.
bool NtPathOf(const char *dosdevices, const char *path, std::size_t n, PathText *ntPath);

// Whether path does not depend on the current folder: a drive path "C:\x",
// a UNC or device path, or an NT path "\??\C:\x".
bool IsFullyQualified(const char *path);

#endif
