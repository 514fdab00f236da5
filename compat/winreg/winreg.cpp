// The three registry calls over the hive. What has been read of the hive is
// kept for the life of the process, as the registry itself would: the file is
// opened once, and each key is looked for once, in one pass over the file that
// also gathers the values of all its sections, every value said to be wanted
// among them however many the key holds (where the way to it meets a link,
// one more pass notes every link in the file, and one more finds the key the
// links lead to; and one for a value neither wanted nor among the first the
// key's index holds).
#include "compat/winreg/winreg.h"

#include <cstdint>
#include <cstring>

#include "compat/winreg/hive_keys.h"
#include "compat/winreg/hive_links.h"
#include "compat/winreg/hive_reader.h"
#include "compat/winreg/hive_text.h"
#include "compat/winreg/hive_values.h"
#include "compat/winreg/winreg_testing.h"

enum { KeyPathMax = HiveKeyPathMax, CachedKeyMax = 32, OpenKeyMax = 64 };

// Generations run from 1 to GenerationMax and then start again at 1, so a
// handle stays below 0x80000000, where the predefined keys are.
static const std::uint32_t GenerationMax = 0x7FFFFF;

struct CachedKey {
    bool used;
    int users; // open handles on it
    char path[KeyPathMax];
    bool exists;
    char resolved[KeyPathMax]; // the key reached, links followed
    HiveKey key;
};

struct OpenKey {
    bool open;
    std::uint32_t generation; // so that a closed handle stays invalid
    int cached;
};

static HiveReader Hive;
static bool HiveOpened;
static CachedKey CachedKeys[CachedKeyMax];
static OpenKey OpenKeys[OpenKeyMax];
static int OpenKeyCount;
static REGSAM LastAccessMask;

static const REGSAM WriteRights =
    KEY_SET_VALUE | KEY_CREATE_SUB_KEY | KEY_CREATE_LINK | DELETE | WRITE_DAC | WRITE_OWNER;

static HiveReader *TheHive()
{
    if (!HiveOpened) {
        HiveOpen(&Hive);
        HiveOpened = true;
    }
    return &Hive;
}

// A handle is the slot below 256 and its generation above: never null nor a
// predefined key, and, one open handle a slot, never that of another open key.
static HKEY HandleOf(int slot)
{
    std::uintptr_t value = static_cast<std::uintptr_t>(OpenKeys[slot].generation) << 8 |
                           static_cast<std::uintptr_t>(slot);
    return reinterpret_cast<HKEY>(value);
}

static OpenKey *OpenKeyOf(HKEY key)
{
    std::uintptr_t value = reinterpret_cast<std::uintptr_t>(key);
    std::uintptr_t slot = value & 0xFF;
    if (slot >= OpenKeyMax || !OpenKeys[slot].open || value >> 8 != OpenKeys[slot].generation)
        return nullptr;
    return &OpenKeys[slot];
}

// HKEY is an opaque pointer: there is no const form of it to take.
// cppcheck-suppress [constParameter,constParameterPointer]
static bool IsPredefinedKey(HKEY key)
{
    return key == HKEY_CURRENT_USER || key == HKEY_CLASSES_ROOT || key == HKEY_LOCAL_MACHINE ||
           key == HKEY_USERS;
}

// The path of an open key or predefined root, or null for no key of ours.
static const char *PathOf(HKEY key, LONG *status)
{
    *status = ERROR_SUCCESS;
    if (key == HKEY_CURRENT_USER)
        return "";
    if (const OpenKey *open = OpenKeyOf(key))
        return CachedKeys[open->cached].resolved;
    // Only the current user's hive is kept on this host.
    *status = IsPredefinedKey(key) ? ERROR_FILE_NOT_FOUND : ERROR_INVALID_HANDLE;
    return nullptr;
}

// base and subKey joined, one '\' between components, as the registry reads them.
static LONG JoinPath(const char *base, const char *subKey, char *path)
{
    std::size_t n = std::strlen(base);
    std::memcpy(path, base, n + 1);
    if (!subKey)
        return ERROR_SUCCESS;
    if (*subKey == '\\')
        return ERROR_BAD_PATHNAME;
    if (std::strchr(subKey, PathZero))
        return ERROR_FILE_NOT_FOUND; // no key's name, as UTF-8 never holds it
    while (*subKey) {
        while (*subKey == '\\')
            subKey++;
        std::size_t len = std::strcspn(subKey, "\\");
        if (len == 0)
            break;
        if (n + 1 + len >= KeyPathMax)
            return ERROR_FILE_NOT_FOUND; // longer than any key we can hold
        if (n > 0)
            path[n++] = '\\';
        std::memcpy(path + n, subKey, len);
        n += len;
        path[n] = '\0';
        subKey += len;
    }
    return ERROR_SUCCESS;
}

static bool SamePath(const char *a, const char *b)
{
    for (;; a++, b++) {
        unsigned char x = FoldCase(static_cast<unsigned char>(*a));
        unsigned char y = FoldCase(static_cast<unsigned char>(*b));
        if (x != y)
            return false;
        if (!x)
            return true;
    }
}

// The cached key for path, looked for in the hive the first time; -1 when the
// cache is full of keys that are open.
static int CachedKeyFor(const char *path)
{
    int spare = -1;
    for (int i = 0; i < CachedKeyMax; i++) {
        if (CachedKeys[i].used && SamePath(CachedKeys[i].path, path))
            return i;
        if (CachedKeys[i].users == 0 &&
            (spare < 0 || (CachedKeys[spare].used && !CachedKeys[i].used)))
            spare = i;
    }
    if (spare >= 0) {
        CachedKey *c = &CachedKeys[spare];
        c->used = true;
        std::strcpy(c->path, path);
        c->exists = ResolveKey(TheHive(), path, c->resolved, &c->key);
    }
    return spare;
}

LONG RegOpenKeyExA(HKEY key, const char *subKey, DWORD /*options*/, REGSAM access, HKEY *result)
{
    char path[KeyPathMax];
    LONG status;

    if (!result)
        return ERROR_INVALID_PARAMETER;
    const char *base = PathOf(key, &status);
    if (!base)
        return status;
    LastAccessMask = access;
    if (access & WriteRights)
        return ERROR_ACCESS_DENIED; // this hive is only ever read
    status = JoinPath(base, subKey, path);
    if (status != ERROR_SUCCESS)
        return status;

    int cached = CachedKeyFor(path);
    if (cached < 0)
        return ERROR_NOT_ENOUGH_MEMORY;
    if (!CachedKeys[cached].exists)
        return ERROR_FILE_NOT_FOUND;
    for (int slot = 0; slot < OpenKeyMax; slot++) {
        OpenKey *open = &OpenKeys[slot];
        if (open->open)
            continue;
        open->open = true;
        open->generation = open->generation >= GenerationMax ? 1 : open->generation + 1;
        open->cached = cached;
        CachedKeys[cached].users++;
        OpenKeyCount++;
        *result = HandleOf(slot);
        return ERROR_SUCCESS;
    }
    return ERROR_NOT_ENOUGH_MEMORY;
}

// reserved stays a plain pointer, as in the call it stands in for.
LONG RegQueryValueExA(HKEY key, const char *valueName,
                      // cppcheck-suppress [constParameter,constParameterPointer]
                      DWORD *reserved, // NOLINT(readability-non-const-parameter)
                      DWORD *type, BYTE *data, DWORD *size)
{
    LONG status;
    HiveValue value;
    DataSink sink;

    const OpenKey *open = OpenKeyOf(key);
    if (!open && !PathOf(key, &status))
        return status;
    if (reserved || (data && !size))
        return ERROR_INVALID_PARAMETER;
    // The root's own values are looked for only when asked for.
    int cached = open ? open->cached : CachedKeyFor("");
    if (cached < 0)
        return ERROR_NOT_ENOUGH_MEMORY;
    if (!FindValue(TheHive(), &CachedKeys[cached].key, valueName ? valueName : "", &value))
        return ERROR_FILE_NOT_FOUND;

    if (type)
        *type = value.type;
    if (data) {
        if (value.size > *size) {
            *size = value.size > UINT32_MAX ? UINT32_MAX : static_cast<DWORD>(value.size);
            return ERROR_MORE_DATA;
        }
        SinkForStore(&sink, data, *size);
        ReadValueData(TheHive(), &value, &sink);
        // As Windows does: a string stored without its zero gets one where there is room.
        if (IsStringType(value.type) && value.size > 0 && value.size < *size &&
            data[value.size - 1])
            data[value.size] = 0;
    }
    if (size)
        *size = static_cast<DWORD>(value.size);
    return ERROR_SUCCESS;
}

LONG RegCloseKey(HKEY key)
{
    if (IsPredefinedKey(key))
        return ERROR_SUCCESS;
    OpenKey *open = OpenKeyOf(key);
    if (!open)
        return ERROR_INVALID_HANDLE;
    open->open = false;
    CachedKeys[open->cached].users--;
    OpenKeyCount--;
    return ERROR_SUCCESS;
}

static_assert(static_cast<int>(WinregNotRegularFile) == static_cast<int>(HiveNotRegularFile),
              "one value for a hive that is no regular file");

int WinregHiveError()
{
    return TheHive()->error;
}

bool WinregWillQuery(const char *valueName)
{
    return WantValue(valueName);
}

int WinregOpenKeyCount()
{
    return OpenKeyCount;
}

REGSAM WinregLastAccessMask()
{
    return LastAccessMask;
}

int WinregHivePasses()
{
    return HivePassCount();
}

void WinregForgetHive()
{
    ForgetWantedValues();
    ResetHivePassCount();
    HiveClose(&Hive);
    HiveOpened = false;
    std::memset(CachedKeys, 0, sizeof CachedKeys);
    for (OpenKey &open : OpenKeys)
        open.open = false;
    OpenKeyCount = 0;
}

void WinregSetSlotGeneration(int slot, std::uint32_t generation)
{
    OpenKeys[slot].generation = generation;
}
