// libFuzzer target: any bytes at all as the user's hive. The calls must
// neither crash nor touch memory outside the buffers they are given, must
// leave no key open, and must answer as a second reading of the file does
// (hive_model.h): for keys that a '[' in the input names (all of them, or as
// many spread over the input), in other spellings too, and for keys that are
// not there, whether it opens; for every value named in its lines (of more
// than 128, as many spread over the key), in other cases too, its status,
// type, size and bytes, with buffers exact, short and larger.
//
// An input that starts with 'W' is the whole file, so that the header is
// fuzzed too; any other gets a header and a user line in front. One that
// starts with PadMark has a comment line after them, its length given by its
// next two bytes, so that a short input can lie anywhere across the reader's
// buffer, the real one of 64 KiB included. Its last byte picks whether
// values far down a key are said in advance.
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "compat/winreg/winreg.h"
#include "compat/winreg/winreg_testing.h"
#include "fuzz/hive_model.h"
#include "registry/query_registry_value.h"

#ifndef SHELLFOLDERS_HIVE_BUFFER_SIZE
#error "the fuzz build names the size of the reader's buffer"
#endif

static std::string HiveDir;
static std::string HivePath;

enum : unsigned char { PadMark = 0x01 };
enum : BYTE { Fill = 0xCC };
enum : DWORD { Untouched = 0xDEADBEEF };
enum {
    Slack = 8,             // bytes past a buffer's end that must stay as they were
    FieldSize = 256,       // the report's path field
    BracketMax = 12,       // key names taken from the input, spread over it
    KeyValueMax = 128,     // value names asked for in one key, spread over it
    PathMax = 4000,        // the calls hold no longer path
    EveryWayMax = 16,      // values of a key asked every way; the rest into an exact buffer
    ChangedPathMax = 6,    // keys asked for in other spellings
    NearMissMax = 3,       // and as near misses
    SaidFrom = 60,         // a key's values said in advance from this one on
    SaidMax = 32,          // names the reader takes in advance
    PassBudget = 96 * 1024 // bytes of hive that opening the keys reads, of all but the longest
};

// An input's last byte picks whether the values far down a key are said
// before it opens (WinregWillQuery), so that the one pass keeps them: both
// ways of finding values are fuzzed, and the runs stay fast.
// The reader keeps the names until it forgets the hive.
static std::vector<std::string> Said;
static bool Saying;

// A run that ends normally leaves no folder behind.
static void RemoveHive()
{
    unlink(HivePath.c_str());
    rmdir(HiveDir.c_str());
}

// Something around the target failed, not the reader: say so and stop, so
// that it reads as what it is and leaves no crash input behind.
[[noreturn]] static void CannotGoOn(const char *what, const std::string &path)
{
    std::fprintf(stderr, "hive_fuzzer: %s %s: %s\n", what, path.c_str(), std::strerror(errno));
    RemoveHive();
    _exit(2);
}

// The reader takes nothing from the heap: the stacks of the target's own
// allocations would tell nothing of a finding, and recording them costs a
// tenth of each run.
extern "C" const char *__asan_default_options()
{
    return "malloc_context_size=0";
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
        CannotGoOn("cannot make a folder in", base);
    setenv("WINEPREFIX", dir.c_str(), 1);
    HiveDir = dir;
    HivePath = dir + "/user.reg";
    std::atexit(RemoveHive);
    return 0;
}

// The hive is written over in place rather than truncated first, which on
// ext4 would write it out to the disk at each close.
static void WriteHive(const std::string &hive)
{
    static int fd = -1;
    if (fd < 0)
        fd = open(HivePath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        CannotGoOn("cannot write the hive", HivePath);
    for (std::size_t done = 0; done < hive.size();) {
        ssize_t n = pwrite(fd, hive.data() + done, hive.size() - done, static_cast<off_t>(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            CannotGoOn("cannot write the hive", HivePath);
        done += static_cast<std::size_t>(n);
    }
    if (ftruncate(fd, static_cast<off_t>(hive.size())) != 0)
        CannotGoOn("cannot write the hive", HivePath);
}

// The file an input stands for.
static std::string HiveOf(const std::uint8_t *data, std::size_t size)
{
    const char *bytes = reinterpret_cast<const char *>(data);
    if (size > 0 && data[0] == 'W')
        return std::string(bytes, size);
    std::string hive = "WINE REGISTRY Version 2\n"
                       ";; All keys relative to REGISTRY\\\\User\\\\S-1-5-21-0-0-0-1000\n";
    if (size >= 3 && data[0] == PadMark) {
        std::size_t pad = (static_cast<std::size_t>(data[1]) | data[2] << 8) * 2 %
                          (2 * SHELLFOLDERS_HIVE_BUFFER_SIZE + 1);
        if (pad > 0) {
            // A line of pad bytes, its line feed included: empty, or a comment.
            std::string comment(pad - 1, '.');
            if (!comment.empty())
                comment[0] = ';';
            hive += comment + "\n";
        }
        bytes += 3;
        size -= 3;
    }
    return hive.append(bytes, size);
}

static std::string Hex(const BYTE *bytes, std::size_t n)
{
    std::string out;
    char two[4];
    for (std::size_t i = 0; i < n; i++) {
        std::snprintf(two, sizeof two, "%02x", bytes[i]);
        out += two;
    }
    return out;
}

// What the model says of a value, and what the call gave, for a finding's
// report.
struct Answer {
    LONG status = ERROR_SUCCESS;
    DWORD type = 0, size = 0;
    const std::vector<BYTE> *buffer = nullptr;
};

// A finding: the reader and the model disagree, or a call broke its rules.
static void Check(bool ok, const char *what, const std::string &key, const std::string &name = "",
                  const ModelValue *model = nullptr, const Answer *got = nullptr)
{
    if (ok)
        return;
    std::fprintf(stderr, "hive_fuzzer: %s (key \"%s\", value \"%s\")\n", what, key.c_str(),
                 name.c_str());
    if (model) {
        std::string data = ModelNarrowData(*model);
        std::fprintf(stderr, "hive_fuzzer: the model: type %u, %zu bytes %s\n", model->type,
                     data.size(),
                     Hex(reinterpret_cast<const BYTE *>(data.data()), data.size()).c_str());
    }
    if (got)
        std::fprintf(stderr, "hive_fuzzer: the call: status %d, type %u, size %u, buffer %s\n",
                     got->status, got->type, got->size,
                     got->buffer ? Hex(got->buffer->data(), got->buffer->size()).c_str() : "none");
    std::abort();
}

// As a narrow call takes text: up to its first zero byte.
static std::string CString(const std::string &text)
{
    return text.substr(0, text.find('\0'));
}

// The same text in other case, as far as the registry compares it: by
// kind, its letters flipped, all in lower case, or all in upper case.
static std::string Respelled(std::string text, unsigned kind)
{
    std::transform(text.begin(), text.end(), text.begin(), [kind](char c) {
        bool lower = c >= 'a' && c <= 'z', upper = c >= 'A' && c <= 'Z';
        bool flip = (kind == 0 && (lower || upper)) || (kind == 1 && upper) || (kind == 2 && lower);
        return flip ? static_cast<char>(c ^ 0x20) : c;
    });
    return text;
}

// Another spelling of the same path: in other case, its separators doubled,
// one more at its end.
static std::string OtherSpelling(const std::string &path, unsigned kind)
{
    if (path.empty())
        return path; // a leading '\' is no path at all
    std::string spelled = Respelled(path, kind);
    for (std::size_t at = spelled.find('\\'); at != std::string::npos;
         at = spelled.find('\\', at + 2))
        spelled.insert(at, 1, '\\');
    return spelled + "\\";
}

// A path near another that may well not be there: a byte more, a byte less,
// the last byte changed.
static std::string NearMiss(const std::string &path, unsigned kind)
{
    if (path.empty())
        return "x";
    if (kind == 0)
        return path + "\\x";
    std::string near = path;
    if (kind == 1)
        near.pop_back();
    else
        near.back() = static_cast<char>(near.back() == 'A' ? 'B' : 'A');
    return near;
}

static bool AllFill(const std::vector<BYTE> &buffer, std::size_t from)
{
    return std::all_of(buffer.begin() + static_cast<std::ptrdiff_t>(from), buffer.end(),
                       [](BYTE b) { return b == Fill; });
}

// What a buffer of capacity bytes holds once the call stored data: the data,
// a zero after a string that lacks its own where there is room, the rest
// as it was.
static std::vector<BYTE> Stored(const std::string &data, DWORD type, std::size_t capacity)
{
    std::vector<BYTE> buffer(capacity + Slack, Fill);
    std::copy(data.begin(), data.end(), buffer.begin());
    if (ModelIsStringType(type) && !data.empty() && data.back() != '\0' && data.size() < capacity)
        buffer[data.size()] = 0;
    return buffer;
}

// A value through the calls against the model's: into an exact buffer, and
// when everyWay is set, every other way of asking too.
static void CheckValue(HKEY key, const std::string &path, const ModelValue *model,
                       const std::string &name, unsigned salt, bool everyWay)
{
    if (!model) {
        std::vector<BYTE> buffer(Slack, Fill);
        Answer got;
        got.type = Untouched;
        got.size = 4;
        got.buffer = &buffer;
        got.status = RegQueryValueExA(key, Respelled(name, salt % 3).c_str(), nullptr, &got.type,
                                      buffer.data(), &got.size);
        Check(got.status == ERROR_FILE_NOT_FOUND && got.type == Untouched && got.size == 4 &&
                  AllFill(buffer, 0),
              "a value that is not there: not found, and nothing written", path, name, nullptr,
              &got);
        return;
    }
    std::string data = ModelNarrowData(*model);
    DWORD n = static_cast<DWORD>(data.size());

    std::vector<BYTE> exact(n + Slack, Fill);
    Answer got;
    got.size = n;
    got.buffer = &exact;
    got.status = RegQueryValueExA(key, Respelled(name, salt % 3).c_str(), nullptr, &got.type,
                                  exact.data(), &got.size);
    Check(got.status == ERROR_SUCCESS && got.type == model->type && got.size == n &&
              exact == Stored(data, model->type, n),
          "an exact buffer: the type, the size, the data and nothing more", path, name, model,
          &got);
    if (!everyWay)
        return;

    // Half the values are asked for their size alone, half into too short a
    // buffer, to keep the runs fast.
    got.type = Untouched;
    if (salt % 2 == 0) {
        got.size = Untouched;
        got.buffer = nullptr;
        got.status = RegQueryValueExA(key, name.c_str(), nullptr, &got.type, nullptr, &got.size);
        Check(got.status == ERROR_SUCCESS && got.type == model->type && got.size == n,
              "without a buffer: the type and the size", path, name, model, &got);
    } else if (n > 0) {
        DWORD capacity = salt % 4 == 1 ? n - 1 : salt % n;
        std::vector<BYTE> shorter(capacity + Slack, Fill);
        got.size = capacity;
        got.buffer = &shorter;
        got.status = RegQueryValueExA(key, Respelled(name, (salt + 1) % 3).c_str(), nullptr,
                                      &got.type, shorter.data(), &got.size);
        Check(got.status == ERROR_MORE_DATA && got.type == model->type && got.size == n &&
                  AllFill(shorter, 0),
              "a short buffer: ERROR_MORE_DATA, the size, and the buffer untouched", path, name,
              model, &got);
    }

    // As the report asks, into its field.
    std::vector<BYTE> field(FieldSize + Slack, Fill);
    bool read =
        QueryRegistryValue(HKEY_CURRENT_USER, OtherSpelling(path, salt % 3).c_str(),
                           Respelled(name, (salt + 2) % 3).c_str(), field.data(), FieldSize);
    got = Answer{};
    got.status = read ? ERROR_SUCCESS : ERROR_MORE_DATA;
    got.buffer = &field;
    Check(read == (n <= FieldSize) &&
              (read ? field == Stored(data, model->type, FieldSize) : AllFill(field, 0)),
          "the report's field: the data when it fits, else untouched", path, name, model, &got);
    if (n >= FieldSize) {
        std::vector<BYTE> larger(n + 1 + Slack, Fill);
        got.size = n + 1;
        got.buffer = &larger;
        got.status =
            RegQueryValueExA(key, name.c_str(), nullptr, nullptr, larger.data(), &got.size);
        Check(got.status == ERROR_SUCCESS && got.size == n &&
                  larger == Stored(data, model->type, n + 1),
              "a larger buffer: the data and a string's zero", path, name, model, &got);
    }
}

// Up to n of items, spread from the first to the last, so that those far
// down a long list are asked about too.
static std::vector<std::string> Spread(const std::vector<std::string> &items, std::size_t n)
{
    if (items.size() <= n)
        return items;
    std::vector<std::string> some;
    for (std::size_t i = 0; i < n; i++)
        some.push_back(items[n == 1 ? 0 : i * (items.size() - 1) / (n - 1)]);
    return some;
}

// Value names worth asking for in a key: all those its lines name, and all
// those it holds (through a link, another key's), with one that may not be
// there.
static std::vector<std::string> NamesFor(const ModelKey &own, const ModelKey &key)
{
    std::vector<std::string> names;
    std::set<std::string> folded;
    auto add = [&names, &folded](const std::string &whole) {
        std::string name = CString(whole);
        if (folded.insert(ModelFolded(name)).second)
            names.push_back(name);
    };
    for (const std::string &name : own.mentioned)
        add(name);
    for (const ModelValue &value : key.values)
        add(value.name);
    if (!names.empty())
        add(NearMiss(names[0], static_cast<unsigned>(names.size()) % 3));
    return names;
}

// One key path through the calls: whether it opens, and then its values, up
// to valueMax of them spread over the key (beyond any index a reader may
// keep of a key's values: today's reads the key again for each value past
// it, so a key of thousands asked whole would take seconds).
static void CheckKey(const ModelHive &model, const std::string &path, std::size_t valueMax,
                     unsigned salt)
{
    ModelOpening opening = ModelOpen(model, path);
    if (path.size() > PathMax || opening.departs)
        return;
    std::vector<std::string> names;
    const ModelKey *held = nullptr;
    if (opening.result == ModelFound) {
        held = &model.keys[opening.key];
        auto own = model.index.find(ModelFolded(path));
        names = Spread(NamesFor(own == model.index.end() ? *held : model.keys[own->second], *held),
                       valueMax);
        for (std::size_t i = SaidFrom; Saying && i < names.size() && Said.size() < SaidMax; i++) {
            Said.push_back(names[i]);
            Check(WinregWillQuery(Said.back().c_str()), "a value said in advance is taken", path,
                  names[i]);
        }
    }
    HKEY key = nullptr;
    LONG status = RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key);
    if (opening.result == ModelBrokenLink) {
        Check(status != ERROR_SUCCESS, "a link that leads nowhere: no key", path);
        return;
    }
    Check(status == (opening.result == ModelFound ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND),
          "the key opens when it is there", path);
    if (status != ERROR_SUCCESS)
        return;
    for (std::size_t i = 0; i < names.size(); i++) {
        const ModelValue *value = ModelFindValue(*held, names[i]);
        if (!value || !value->departs)
            CheckValue(key, path, value, names[i], salt++, i < EveryWayMax);
    }
    Check(RegCloseKey(key) == ERROR_SUCCESS, "the key closes", path);
}

// The keys the input names: what follows each '[' in it, at a line's start
// or not, as a key line would name it; of more than most, as many
// spread from its first to its last, so that a long input is asked about
// past its start too.
static std::vector<std::string> BracketPaths(const std::string &hive, std::size_t most)
{
    std::vector<std::string> paths;
    std::set<std::string> folded;
    for (std::size_t at = hive.find('['); at != std::string::npos; at = hive.find('[', at + 1)) {
        std::size_t end = std::min(hive.find('\n', at), hive.size());
        std::string line = hive.substr(at, end - at);
        line.resize(std::min(line.size(), line.find('\0')));
        std::string path;
        if (!ModelBracketName(line, 0, &path))
            continue;
        path = CString(path);
        if (folded.insert(ModelFolded(path)).second)
            paths.push_back(path);
    }
    return Spread(paths, most);
}

// Opening a key below another open one gives what the whole path gives.
static void CheckOpenBelow(const ModelHive &model, const std::string &path)
{
    std::size_t cut = path.rfind('\\');
    if (cut == std::string::npos || path.size() > PathMax)
        return;
    ModelOpening above = ModelOpen(model, path.substr(0, cut));
    ModelOpening whole = ModelOpen(model, path);
    if (above.result != ModelFound || above.departs || whole.departs)
        return;
    HKEY parent = nullptr, key = nullptr;
    Check(RegOpenKeyExA(HKEY_CURRENT_USER, path.substr(0, cut).c_str(), 0, KEY_READ, &parent) ==
              ERROR_SUCCESS,
          "the key above opens", path);
    LONG status = RegOpenKeyExA(parent, path.substr(cut + 1).c_str(), 0, KEY_READ, &key);
    Check((status == ERROR_SUCCESS) == (whole.result == ModelFound),
          "a key opened below another as by its whole path", path);
    if (status == ERROR_SUCCESS)
        RegCloseKey(key);
    RegCloseKey(parent);
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    std::string hive = HiveOf(data, size);
    WriteHive(hive);
    WinregForgetHive();
    unsigned pick = size > 0 ? data[size - 1] : 0;
    Saying = (pick & 5) != 0; // three runs in four
    Said.clear();
    Said.reserve(SaidMax); // never moved while the reader holds the names

    ModelHive model;
    ModelLoad(hive, &model);
    // Each key opened is a pass over the hive: one past 8 KiB is asked about
    // fewer keys (two at least), still spread over it, so that a grown input
    // costs about what a short one does.
    std::size_t keys =
        std::max<std::size_t>(2, std::min<std::size_t>(BracketMax, PassBudget / (hive.size() + 1)));
    std::vector<std::string> paths = BracketPaths(hive, keys);
    CheckKey(model, "", KeyValueMax, 0); // the root, whose values a section "[]" sets
    for (std::size_t i = 0; i < paths.size(); i++) {
        auto salt = static_cast<unsigned>(i);
        CheckKey(model, paths[i], KeyValueMax, salt);
        if (i < ChangedPathMax) {
            // One value each: enough to show which key they reach.
            CheckKey(model, OtherSpelling(paths[i], salt % 3), 1, salt + 1);
            if (i < NearMissMax) // each a pass over the hive
                CheckKey(model, NearMiss(paths[i], salt % 3), 1, salt + 2);
        }
    }
    if (!paths.empty())
        CheckOpenBelow(model, paths[0]);
    Check(WinregOpenKeyCount() == 0, "every key closed", "");
    return 0;
}
