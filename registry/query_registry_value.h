#ifndef REGISTRY_QUERY_REGISTRY_VALUE_H
#define REGISTRY_QUERY_REGISTRY_VALUE_H

#include "registry/registry_api.h"

// Reads the data of valueName under root\subKey into buffer, opening and
// releasing the key within the call. True when the data was stored whole.
bool QueryRegistryValue(HKEY root, const char *subKey, const char *valueName, BYTE *buffer,
                        DWORD bufferSize);

// Says that values named valueName (which the caller keeps) will be read,
// so that a registry that reads a file can keep them as it first reads a
// key. Windows needs no telling.
void ExpectRegistryValue(const char *valueName);

#endif
