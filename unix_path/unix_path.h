// A Windows path of the current Wine prefix as the Linux path that Wine uses
// for it, found without starting Wine: only the prefix's dosdevices folder,
// the file system and (for a drive's own device) the mount table are read,
// and nothing is created.
#ifndef UNIX_PATH_UNIX_PATH_H
#define UNIX_PATH_UNIX_PATH_H

#include <cstddef>

// Writes to linuxPath (size bytes, PATH_MAX is enough) what "winepath -u"
// prints for windowsPath: existing folders found whatever their case, the
// rest as written. A path that is not absolute, holds an environment
// reference such as %USERPROFILE%, or whose Linux path does not fit is given
// as it is; one that Wine cannot map gives the empty string.
void UnixPathOf(const char *windowsPath, char *linuxPath, std::size_t size);

#endif
