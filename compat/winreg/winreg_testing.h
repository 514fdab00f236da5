// What tests may ask of the stand-in registry beyond the calls themselves.
#ifndef COMPAT_WINREG_WINREG_TESTING_H
#define COMPAT_WINREG_WINREG_TESTING_H

#include "compat/winreg/winreg.h"

// Key handles opened and not yet closed.
int WinregOpenKeyCount();
// The access mask of the latest successful or refused open.
REGSAM WinregLastAccessMask();
// Forgets the hive read so far, so that the next open finds it anew (after a
// test has pointed WINEPREFIX elsewhere). Handles still open become invalid.
void WinregForgetHive();

#endif
