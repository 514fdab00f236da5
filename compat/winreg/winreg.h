// The registry calls that shellfolders makes, for hosts without Windows. The
// current user's registry is the one Wine keeps: $WINEPREFIX/user.reg, or
// ~/.wine/user.reg, read and never written. Narrow strings are UTF-8.
#ifndef COMPAT_WINREG_WINREG_H
#define COMPAT_WINREG_WINREG_H

#include <cstdint>

typedef std::uint8_t BYTE;
typedef std::uint32_t DWORD;
typedef std::int32_t LONG;
typedef DWORD REGSAM;
typedef struct WinregKey *HKEY; // opaque: never defined, only pointed to

#define HKEY_CLASSES_ROOT (reinterpret_cast<HKEY>(static_cast<std::uintptr_t>(0x80000000u)))
#define HKEY_CURRENT_USER (reinterpret_cast<HKEY>(static_cast<std::uintptr_t>(0x80000001u)))
#define HKEY_LOCAL_MACHINE (reinterpret_cast<HKEY>(static_cast<std::uintptr_t>(0x80000002u)))
#define HKEY_USERS (reinterpret_cast<HKEY>(static_cast<std::uintptr_t>(0x80000003u)))

enum : LONG {
    ERROR_SUCCESS = 0,
    ERROR_FILE_NOT_FOUND = 2,
    ERROR_ACCESS_DENIED = 5,
    ERROR_INVALID_HANDLE = 6,
    ERROR_NOT_ENOUGH_MEMORY = 8,
    ERROR_INVALID_PARAMETER = 87,
    ERROR_BAD_PATHNAME = 161,
    ERROR_MORE_DATA = 234,
};

enum : REGSAM {
    DELETE = 0x00010000,
    READ_CONTROL = 0x00020000,
    WRITE_DAC = 0x00040000,
    WRITE_OWNER = 0x00080000,
    KEY_QUERY_VALUE = 0x0001,
    KEY_SET_VALUE = 0x0002,
    KEY_CREATE_SUB_KEY = 0x0004,
    KEY_ENUMERATE_SUB_KEYS = 0x0008,
    KEY_NOTIFY = 0x0010,
    KEY_CREATE_LINK = 0x0020,
    KEY_WOW64_64KEY = 0x0100,
    KEY_WOW64_32KEY = 0x0200,
    KEY_READ = READ_CONTROL | KEY_QUERY_VALUE | KEY_ENUMERATE_SUB_KEYS | KEY_NOTIFY,
    KEY_WRITE = READ_CONTROL | KEY_SET_VALUE | KEY_CREATE_SUB_KEY,
    KEY_ALL_ACCESS = 0x000F003F,
};

enum : DWORD {
    REG_NONE = 0,
    REG_SZ = 1,
    REG_EXPAND_SZ = 2,
    REG_BINARY = 3,
    REG_DWORD = 4,
    REG_MULTI_SZ = 7,
    REG_QWORD = 11,
};

// Key paths and value names match without regard to ASCII case. A key opened
// for any write right is refused with ERROR_ACCESS_DENIED: the hive is only read.
LONG RegOpenKeyExA(HKEY key, const char *subKey, DWORD options, REGSAM access, HKEY *result);
LONG RegQueryValueExA(HKEY key, const char *valueName, DWORD *reserved, DWORD *type, BYTE *data,
                      DWORD *size);
LONG RegCloseKey(HKEY key);

// Beyond the calls: why the current user's hive could not be opened or read,
// an errno value or WinregNotRegularFile (a named pipe or a device, never
// read), or 0 when it was read (then a key missing from it is simply
// absent). Opens the hive the calls read, and keeps it.
enum { WinregNotRegularFile = -1 };
int WinregHiveError();

// No Windows call: names a value (the caller keeps the name) that will be
// asked for, of whatever key opened after, so that the one pass over the
// hive that finds a key keeps it however many other values the key holds.
// Up to 32 names; false for one more.
bool WinregWillQuery(const char *valueName);

#endif
