// libFuzzer target: any bytes at all as the user's hive. The report's reads
// and the calls around them must neither crash nor touch memory outside the
// buffers they are given, and must leave no key open. Beyond that the reader
// is held to a slow model of the file (hive_model.h) for keys and values
// named in the input itself: which keys are there, that no value comes from
// another key's section, that strings and numbers hold what their text says,
// and that each call's status, type, size and bytes agree with every other
// way of asking. An input that starts with
// 'W' is the whole file, so the header check is fuzzed too; any other gets
// the header in front, so that the parser behind it is reached.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <unistd.h>

#include "compat/winreg/hive_keys.h"
#include "compat/winreg/hive_reader.h"
#include "compat/winreg/hive_values.h"
#include "compat/winreg/winreg_testing.h"
#include "fuzz/hive_model.h"
#include "registry/query_registry_value.h"
#include "report/shell_folder_report.h"
#include "report/shell_folder_table.h"

static std::string HiveDir;
static std::string HivePath;
static HiveReader Reader; // the target's own, beside the one behind the calls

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

static void Check(bool ok, const char *what, const std::string &name)
{
    if (ok)
        return;
    std::fprintf(stderr, "hive_fuzzer: %s (for \"%s\")\n", what, name.c_str());
    std::abort();
}

static std::string FlippedCase(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](char c) {
        bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        return letter ? static_cast<char>(c ^ 0x20) : c;
    });
    return text;
}

// As a C string gives it: up to the first zero.
static std::string CString(const std::string &text)
{
    return text.substr(0, text.find('\0'));
}

// Paths worth looking for: each section's own, with each byte's case
// flipped, cut short by a byte, one byte changed, and the one above it.
static std::vector<std::string> PathsOf(const std::vector<ModelSection> &sections)
{
    std::vector<std::string> paths{""};
    for (std::size_t i = 0; i < sections.size() && i < 6; i++) {
        std::string p = CString(sections[i].path);
        paths.push_back(p);
        paths.push_back(FlippedCase(p));
        if (p.empty())
            continue;
        paths.push_back(p.substr(0, p.size() - 1));
        paths.push_back(CString(p.substr(0, p.size() - 1) + static_cast<char>(p.back() ^ 1)));
        std::size_t up = p.rfind('\\');
        if (up != std::string::npos)
            paths.push_back(p.substr(0, up));
    }
    return paths;
}

// The key search against the model: whether the key is there.
static void CheckKey(const std::vector<ModelSection> &sections, const std::string &path,
                     HiveKey *key)
{
    FindKey(&Reader, path.c_str(), key);
    Check(key->exists == ModelKeyExists(sections, path), "key found or not as the model says",
          path);
}

// Value names that the key's own lines give (blanks before them or not),
// and one in other case.
static std::vector<std::string> NamesIn(const std::string &hive,
                                        const std::vector<ModelSection> &own)
{
    std::vector<std::string> names;
    for (const ModelSection &s : own) {
        for (std::size_t at = s.values; at < s.end && names.size() < 8;) {
            std::string name;
            std::size_t i = hive.find_first_not_of(" \t", at);
            if (i < s.end && hive[i] == '@')
                names.push_back("");
            else if (i < s.end && hive[i] == '"' && ModelDecode(hive, i + 1, '"', &name))
                names.push_back(CString(name));
            std::size_t nl = hive.find('\n', at);
            at = nl == std::string::npos ? s.end : nl + 1;
        }
    }
    if (!names.empty())
        names.push_back(FlippedCase(names[0]));
    return names;
}

// Whether a value's data starts in one of the sections: after the start of
// a line of it, and before the next section line (or at the end of the file).
static bool InOneOf(const std::vector<ModelSection> &own, std::int64_t offset)
{
    return std::any_of(own.begin(), own.end(), [offset](const ModelSection &s) {
        return offset > static_cast<std::int64_t>(s.values) &&
               offset <= static_cast<std::int64_t>(s.end);
    });
}

// What the value's text says its data is, where the model can tell: a
// quoted string decoded, or a dword.
static bool ModelData(const std::string &hive, const HiveValue &v, std::vector<BYTE> *data)
{
    std::string text;
    std::size_t at = static_cast<std::size_t>(v.data);
    if (v.form == QuotedForm) {
        if (!ModelDecode(hive, at, '"', &text))
            return false;
        data->assign(text.begin(), text.end());
        data->push_back(0);
        return true;
    }
    if (v.form == NoDataForm)
        return true; // REG_NONE and empty
    if (v.form == DwordForm) {
        std::uint32_t number;
        if (!ModelDword(hive, at, &number))
            return false;
        for (int i = 0; i < 4; i++)
            data->push_back(static_cast<BYTE>(number >> (8 * i)));
        return true;
    }
    return false;
}

enum { Fill = 0xCC, Slack = 8 };

// Asks for the value into a buffer of size bytes (and some beyond, to see
// that they stay as they were); returns the status, sets type, size, bytes.
static LONG Query(HKEY key, const std::string &name, DWORD size, DWORD *type, DWORD *used,
                  std::vector<BYTE> *bytes)
{
    std::vector<BYTE> buffer(size + Slack, Fill);
    *used = size;
    *type = 0xFFFFFFFF;
    LONG status = RegQueryValueExA(key, name.c_str(), nullptr, type, buffer.data(), used);
    *bytes = buffer;
    return status;
}

static bool AllFill(const std::vector<BYTE> &bytes, std::size_t from)
{
    for (std::size_t i = from; i < bytes.size(); i++)
        if (bytes[i] != Fill)
            return false;
    return true;
}

// One value through the calls, every way of asking, against what the
// reader's own search and the model say.
static void CheckValue(const std::string &hive, const std::vector<ModelSection> &own,
                       const HiveKey *hiveKey, HKEY key, const std::string &name)
{
    HiveValue v;
    bool found = FindValue(&Reader, hiveKey, name.c_str(), &v);
    Check(!found || InOneOf(own, v.data), "the value lies in the key's section", name);
    DWORD type = 0, size = 0;
    LONG status = RegQueryValueExA(key, name.c_str(), nullptr, &type, nullptr, &size);
    Check(status == (found ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND), "status as found", name);
    if (!found)
        return;
    Check(type == v.type && size == v.size, "type and size as found", name);

    DWORD t, n;
    std::vector<BYTE> exact, again, larger, shorter;
    Check(Query(key, name, size, &t, &n, &exact) == ERROR_SUCCESS && t == type && n == size &&
              AllFill(exact, size),
          "an exact buffer takes the data and no more", name);
    exact.resize(size);
    Check(Query(key, name, size, &t, &n, &again) == ERROR_SUCCESS &&
              std::vector<BYTE>(again.begin(), again.begin() + size) == exact,
          "a second read gives the same bytes", name);
    Check(Query(key, name, size + 4, &t, &n, &larger) == ERROR_SUCCESS && t == type && n == size &&
              std::vector<BYTE>(larger.begin(), larger.begin() + size) == exact,
          "a larger buffer gives the same bytes and size", name);
    bool zeroAdded = IsStringType(type) && size > 0 && exact[size - 1] != 0;
    Check(AllFill(larger, size + (zeroAdded ? 1 : 0)) && (!zeroAdded || larger[size] == 0),
          "a larger buffer takes a string's zero and no more", name);
    if (size > 0)
        Check(Query(key, name, size - 1, &t, &n, &shorter) == ERROR_MORE_DATA && t == type &&
                  n == size && AllFill(shorter, 0),
              "a short buffer: ERROR_MORE_DATA, the size, and the buffer untouched", name);

    std::vector<BYTE> model;
    if (ModelData(hive, v, &model))
        Check(exact == model, "the data as the model decodes it", name);
    if (IsStringType(type))
        Check(ModelIsUtf8(std::string(exact.begin(), exact.end())), "a string in UTF-8", name);
}

// Everything about one key path: the search, and through the calls its
// opening and its values.
static void CheckPath(const std::string &hive, const std::vector<ModelSection> &sections,
                      const std::string &path)
{
    HiveKey hiveKey;
    CheckKey(sections, path, &hiveKey);
    if (path != ModelJoined(path) || path.size() > 4000)
        return; // the calls would look for another path, or none
    if (hive.find("#link") != std::string::npos)
        return; // the calls follow links, which the model does not
    HKEY key;
    LONG status = RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key);
    Check(status == (hiveKey.exists ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND),
          "the key opens when it is there", path);
    if (status != ERROR_SUCCESS)
        return;
    std::vector<ModelSection> own = ModelSectionsOf(sections, path);
    for (const std::string &name : NamesIn(hive, own))
        CheckValue(hive, own, &hiveKey, key, name);
    RegCloseKey(key);
}

static void CheckReport()
{
    for (std::size_t i = 0; i < ShellFolderCount; i++)
        std::memset(ShellFolderTable[i].path, 0, FolderPathSize);
    ReadShellFolders();
    for (std::size_t i = 0; i < ShellFolderCount; i++)
        if (std::memchr(ShellFolderTable[i].path, 0, FolderPathSize) == nullptr)
            std::abort(); // a field the report would print past its end
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const char header[] = "WINE REGISTRY Version 2\n";
    bool whole = size > 0 && data[0] == 'W';
    std::string hive =
        (whole ? "" : header) + std::string(reinterpret_cast<const char *>(data), size);
    FILE *file = std::fopen(HivePath.c_str(), "wb");
    if (!file || std::fwrite(hive.data(), 1, hive.size(), file) != hive.size() ||
        std::fclose(file) != 0)
        std::abort();
    WinregForgetHive();
    CheckReport();

    HiveOpen(&Reader);
    std::vector<ModelSection> sections = ModelSections(hive);
    for (const std::string &path : PathsOf(sections))
        CheckPath(hive, sections, path);
    CheckPath(hive, sections, ShellFoldersKeyPath);
    HiveClose(&Reader);

    DWORD used = 8;
    BYTE small[8];
    RegQueryValueExA(HKEY_CURRENT_USER, "", nullptr, nullptr, small, &used);
    if (WinregOpenKeyCount() != 0)
        std::abort();
    return 0;
}
