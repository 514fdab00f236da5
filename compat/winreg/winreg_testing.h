// What tests may ask of the stand-in registry beyond the calls themselves.
#ifndef COMPAT_WINREG_WINREG_TESTING_H
#define COMPAT_WINREG_WINREG_TESTING_H

#include <cstdint>

#include "compat/winreg/winreg.h"

// Key handles opened and not yet closed.
int WinregOpenKeyCount();
// The access mask of the latest successful or refused open.
REGSAM WinregLastAccessMask();
// Forgets the hive read so far and the values said to be wanted
// (WinregWillQuery), so that the next open finds it anew (after a test has
// pointed WINEPREFIX elsewhere). Handles still open become invalid.
void WinregForgetHive();
// Passes made over the hive since it was last forgotten.
int WinregHivePasses();
// Sets the generation of a free handle slot (0 to 63) as if that many opens
// of it had come before, so that a test reaches the wrap without millions of
// calls; 0 is a slot never used.
void WinregSetSlotGeneration(int slot, std::uint32_t generation);

#endif
