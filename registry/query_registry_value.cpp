#include "registry/query_registry_value.h"

bool QueryRegistryValue(HKEY root, const char *subKey, const char *valueName, BYTE *buffer,
                        DWORD bufferSize)
{
    HKEY key;

    // Read access is all we need, and all that a locked-down profile grants.
    if (RegOpenKeyExA(root, subKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;

    // The platform writes the data's length back here; we have no use for it.
    DWORD size = bufferSize;
    LONG status = RegQueryValueExA(key, valueName, nullptr, nullptr, buffer, &size);
    RegCloseKey(key);
    return status == ERROR_SUCCESS;
}

void ExpectRegistryValue(const char *valueName)
{
#ifdef _WIN32
    (void)valueName;
#else
    WinregWillQuery(valueName);
#endif
}
