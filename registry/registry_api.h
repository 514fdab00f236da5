// The registry declarations the reader is written against: Windows' own,
// or our stand-in where there is no Windows.
#ifndef REGISTRY_REGISTRY_API_H
#define REGISTRY_REGISTRY_API_H

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include "compat/winreg/winreg.h"
#endif

#endif
