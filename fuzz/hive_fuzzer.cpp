// libFuzzer target: any bytes at all as the user's hive. The report's reads
// and the calls around them must neither crash nor touch memory outside the
// buffers they are given, and must leave no key open. An input that starts
// with 'W' is the whole file, so the header check is fuzzed too; any other
// gets the header in front, so that the parser behind it is reached.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include <unistd.h>

#include "compat/winreg/winreg_testing.h"
#include "registry/query_registry_value.h"
#include "report/shell_folder_report.h"
#include "report/shell_folder_table.h"

static std::string HiveDir;
static std::string HivePath;

// A run that ends normally leaves no folder behind.
static void RemoveHive()
{
    unlink(HivePath.c_str());
    rmdir(HiveDir.c_str());
}

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // The test names a folder in the build tree, so that not even a run
    // that crashes leaves anything in /dev/shm or /tmp.
    const char *base = std::getenv("HIVE_FUZZER_DIR");
    if (!base || !*base)
        base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    std::string dir = std::string(base) + "/hive-fuzzer.XXXXXX";
    if (!mkdtemp(&dir[0]))
        std::abort();
    setenv("WINEPREFIX", dir.c_str(), 1);
    HiveDir = dir;
    HivePath = dir + "/user.reg";
    std::atexit(RemoveHive);
    return 0;
}

// Exactly sized buffers, so that the sanitizer sees a single byte too many.
static void QueryInto(HKEY key, const char *name, DWORD size)
{
    std::unique_ptr<BYTE[]> buffer(new BYTE[size ? size : 1]);
    DWORD type, used = size;
    RegQueryValueExA(key, name, nullptr, &type, buffer.get(), &used);
    RegQueryValueExA(key, name, nullptr, nullptr, nullptr, &used);
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const char header[] = "WINE REGISTRY Version 2\n";
    bool whole = size > 0 && data[0] == 'W';
    FILE *file = std::fopen(HivePath.c_str(), "wb");
    if (!file || (!whole && std::fputs(header, file) < 0) ||
        std::fwrite(data, 1, size, file) != size || std::fclose(file) != 0)
        std::abort();
    WinregForgetHive();

    for (std::size_t i = 0; i < ShellFolderCount; i++)
        std::memset(ShellFolderTable[i].path, 0, FolderPathSize);
    ReadShellFolders();
    for (std::size_t i = 0; i < ShellFolderCount; i++)
        if (std::memchr(ShellFolderTable[i].path, 0, FolderPathSize) == nullptr)
            std::abort(); // a field the report would print past its end

    HKEY key;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, ShellFoldersKeyPath, 0, KEY_READ, &key) == ERROR_SUCCESS) {
        static const char *const names[] = {"Fonts", "", "A", "\xc3\xa9"};
        for (const char *name : names)
            for (DWORD n : {0u, 1u, 3u, 4u, 17u})
                QueryInto(key, name, n);
        RegCloseKey(key);
    }
    if (RegOpenKeyExA(HKEY_CURRENT_USER, "Software", 0, KEY_READ, &key) == ERROR_SUCCESS)
        RegCloseKey(key);
    QueryInto(HKEY_CURRENT_USER, "", 8);
    if (WinregOpenKeyCount() != 0)
        std::abort();
    return 0;
}
