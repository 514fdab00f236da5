#include "fuzz/hive_model.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

enum : std::uint32_t {
    TypeNone = 0,
    TypeString = 1,
    TypeExpandString = 2,
    TypeBinary = 3,
    TypeDword = 4,
    TypeMultiString = 7,
};

// Measured under Wine 8: a chain of 32 links opens, one of 33 does not; a
// path through 40 links one after another, none in another's target, opens.
static const int LinkDepthMax = 32;
// Wine follows any number of links in one open, the reader as many as it
// bounds them to; beyond this many the model holds nothing against it, and
// it gives up itself at the last.
static const int LinkFollowsChecked = 100, LinkFollowsMax = 1000;

// The user whose registry Wine loads user.reg as, whatever the file says.
static const char WineUser[] = "S-1-5-21-0-0-0-1000";

static const char Header[] = "WINE REGISTRY Version 2";
static const char UserLineStart[] = ";; All keys relative to ";

bool ModelIsStringType(std::uint32_t type)
{
    return type == TypeString || type == TypeExpandString || type == TypeMultiString;
}

std::string ModelFolded(const std::string &text)
{
    std::string folded = text;
    std::transform(folded.begin(), folded.end(), folded.begin(), [](char c) {
        return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    });
    return folded;
}

// C's white space, short of the line feed that ends every line here.
static bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r';
}

static std::size_t PastBlanks(const std::string &line, std::size_t at)
{
    while (at < line.size() && IsBlank(line[at]))
        at++;
    return at;
}

static int HexDigit(char c)
{
    static const char digits[] = "0123456789abcdef";
    char lower = c >= 'A' && c <= 'F' ? static_cast<char>(c - 'A' + 'a') : c;
    const char *d = lower != '\0' ? std::strchr(digits, lower) : nullptr;
    return d ? static_cast<int>(d - digits) : -1;
}

static bool StartsWith(const std::string &line, std::size_t at, const char *text)
{
    return line.compare(at, std::strlen(text), text) == 0;
}

static void AppendCodePoint(std::u16string *units, unsigned cp)
{
    if (cp < 0x10000) {
        units->push_back(static_cast<char16_t>(cp));
        return;
    }
    cp -= 0x10000;
    units->push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
    units->push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
}

// One character written in UTF-8 from line[*at], a byte above ASCII. Bytes
// that are no UTF-8 are dropped: a lead byte that starts no sequence, and a
// sequence cut short (up to the byte that cannot go on with it, which is read
// again), too long for its code point, or beyond Unicode. A surrogate written
// so stays one UTF-16 unit.
static void AppendRawCharacter(const std::string &line, std::size_t *at, std::u16string *units)
{
    struct Sequence {
        unsigned char firstLead = 0, lastLead = 0;
        int followers = 0;
        unsigned least = 0;
    };
    static const Sequence sequences[] = {
        {0xC2, 0xDF, 1, 0x80}, {0xE0, 0xEF, 2, 0x800}, {0xF0, 0xF4, 3, 0x10000}};
    unsigned char lead = static_cast<unsigned char>(line[(*at)++]);
    const Sequence *s =
        std::find_if(std::begin(sequences), std::end(sequences), [lead](const Sequence &q) {
            return lead >= q.firstLead && lead <= q.lastLead;
        });
    if (s == std::end(sequences))
        return;
    unsigned cp = lead & (0x3Fu >> s->followers);
    for (int i = 0; i < s->followers; i++) {
        if (*at >= line.size() || (static_cast<unsigned char>(line[*at]) & 0xC0) != 0x80)
            return;
        cp = cp << 6 | (static_cast<unsigned char>(line[(*at)++]) & 0x3Fu);
    }
    if (cp >= s->least && cp <= 0x10FFFF)
        AppendCodePoint(units, cp);
}

// Up to max digits of base 8 or 16 from line[*at], which they are moved past.
static unsigned ReadDigits(const std::string &line, std::size_t *at, int base, int max, int *count)
{
    unsigned value = 0;
    for (*count = 0; *count < max && *at < line.size(); ++*count, ++*at) {
        int d = HexDigit(line[*at]);
        if (d < 0 || d >= base)
            break;
        value = value * static_cast<unsigned>(base) + static_cast<unsigned>(d);
    }
    return value;
}

// What follows a '\' at line[*at]: the unit it stands for, appended.
static void AppendEscape(const std::string &line, std::size_t *at, std::u16string *units)
{
    static const char letters[] = "abtnvfre";
    static const char16_t controls[] = {7, 8, 9, 10, 11, 12, 13, 27};
    char c = line[*at];
    if (static_cast<unsigned char>(c) >= 0x80) {
        AppendRawCharacter(line, at, units); // the character itself, as Wine reads it
        return;
    }
    ++*at;
    const char *letter = c != '\0' ? std::strchr(letters, c) : nullptr;
    int count;
    if (letter) {
        units->push_back(controls[letter - letters]);
    } else if (c == 'x') {
        unsigned value = ReadDigits(line, at, 16, 4, &count);
        units->push_back(count > 0 ? static_cast<char16_t>(value) : u'x');
    } else if (c >= '0' && c <= '7') {
        --*at; // the first of up to three digits
        units->push_back(static_cast<char16_t>(ReadDigits(line, at, 8, 3, &count)));
    } else {
        units->push_back(static_cast<char16_t>(c)); // any other stands for itself
    }
}

// The escaped text from line[*at] up to the unescaped close, which *at ends
// past, as UTF-16 units; with close -1 the text runs to the line's end.
// False when the line ends before close.
static bool DecodeText(const std::string &line, std::size_t *at, int close, std::u16string *units)
{
    while (*at < line.size()) {
        unsigned char c = static_cast<unsigned char>(line[*at]);
        if (static_cast<int>(c) == close) {
            ++*at;
            return true;
        }
        if (c >= 0x80) {
            AppendRawCharacter(line, at, units);
            continue;
        }
        ++*at;
        if (c != '\\') {
            units->push_back(c);
            continue;
        }
        if (*at == line.size())
            return false; // a '\' that ends the line escapes nothing
        AppendEscape(line, at, units);
    }
    return close < 0;
}

static void AppendUtf8(std::string *out, unsigned cp)
{
    if (cp < 0x80) {
        *out += static_cast<char>(cp);
        return;
    }
    int followers = cp < 0x800 ? 1 : cp < 0x10000 ? 2 : 3;
    static const unsigned char leads[] = {0, 0xC0, 0xE0, 0xF0};
    *out += static_cast<char>(leads[followers] | cp >> (6 * followers));
    for (int i = followers - 1; i >= 0; i--)
        *out += static_cast<char>(0x80 | (cp >> (6 * i) & 0x3F));
}

// UTF-16 units as narrow text: a surrogate that is not half of a pair is
// U+FFFD.
static std::string Utf8Of(const std::u16string &units)
{
    std::string out;
    for (std::size_t i = 0; i < units.size(); i++) {
        unsigned u = units[i];
        bool high = u >= 0xD800 && u <= 0xDBFF;
        if (high && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
            AppendUtf8(&out, 0x10000 + ((u - 0xD800) << 10) + (units[++i] - 0xDC00u));
            continue;
        }
        AppendUtf8(&out, u >= 0xD800 && u <= 0xDFFF ? 0xFFFD : u);
    }
    return out;
}

static std::u16string UnitsOf(const std::string &bytes)
{
    std::u16string units;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
        units.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                              static_cast<unsigned char>(bytes[i + 1]) << 8));
    return units; // an odd byte at the end is half a unit, and no character
}

static std::string BytesOf(const std::u16string &units)
{
    std::string bytes;
    for (char16_t u : units) {
        bytes += static_cast<char>(u & 0xFF);
        bytes += static_cast<char>(u >> 8);
    }
    return bytes;
}

// The non-empty components of a path, in order.
static std::vector<std::string> ComponentsOf(const std::string &path)
{
    std::vector<std::string> components;
    for (std::size_t at = 0; at <= path.size();) {
        std::size_t end = std::min(path.find('\\', at), path.size());
        if (end > at)
            components.push_back(path.substr(at, end - at));
        at = end + 1;
    }
    return components;
}

static std::string Joined(const std::vector<std::string> &components)
{
    std::string path = components.empty() ? "" : components[0];
    for (std::size_t i = 1; i < components.size(); i++)
        path += "\\" + components[i];
    return path;
}

bool ModelBracketName(const std::string &line, std::size_t at, std::string *path)
{
    std::u16string units;
    at++;
    if (!DecodeText(line, &at, ']', &units))
        return false;
    *path = Joined(ComponentsOf(Utf8Of(units)));
    return true;
}

// The lines of the file as Wine reads them: each cut at a zero byte, or
// else without the CR before its line feed. Nothing after the last line feed
// is no line.
static std::vector<std::string> LinesOf(const std::string &file)
{
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < file.size();) {
        std::size_t nl = file.find('\n', at);
        std::size_t end = nl == std::string::npos ? file.size() : nl;
        std::string line = file.substr(at, end - at);
        if (line.find('\0') != std::string::npos)
            line.resize(line.find('\0'));
        else if (nl != std::string::npos && !line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
        at = end + 1;
    }
    return lines;
}

// Whether text, a line where no key is open, from its blanks on at at, is
// an "#arch=" line that names no architecture Wine knows, where Wine stops
// loading the file.
static bool NamesUnknownArch(const std::string &text, std::size_t at)
{
    if (!StartsWith(text, at, "#arch="))
        return false;
    std::string arch = text.substr(at + 6);
    return arch != "win32" && arch != "win64";
}

// The key at path, made (with every key above it) when it is not there yet;
// when the path departs, so do they all, as they are there through it.
static std::size_t KeyAt(ModelHive *hive, const std::string &path, bool departs)
{
    std::size_t key = 0;
    std::string sofar;
    for (const std::string &c : ComponentsOf(path)) {
        sofar += (sofar.empty() ? "" : "\\") + c;
        auto found = hive->index.find(ModelFolded(sofar));
        if (found != hive->index.end()) {
            key = found->second;
        } else {
            key = hive->keys.size();
            hive->keys.push_back(ModelKey{});
            hive->keys.back().path = sofar;
            hive->index[ModelFolded(sofar)] = key;
        }
        hive->keys[key].departs |= departs;
    }
    return key;
}

// Whether the file's second line (";; All keys relative to
// REGISTRY\\User\\S-1-5-21-...", which Wine writes and does not read)
// names another user than Wine's own, whose registry the reader then takes
// the file for. Its text runs to its line feed or a zero byte, one CR at its
// end aside: that of a CR LF line end, or one that a zero byte left there.
static bool NamesAnotherUser(const std::string &file)
{
    std::size_t start = file.find('\n') + 1;
    std::string line = file.substr(start, file.find('\n', start) - start);
    line.resize(std::min(line.size(), line.find('\0')));
    if (!StartsWith(line, 0, UserLineStart))
        return false;
    std::size_t at = sizeof UserLineStart - 1;
    std::u16string units;
    DecodeText(line, &at, -1, &units);
    if (!units.empty() && units.back() == '\r')
        units.pop_back();
    std::vector<std::string> c = ComponentsOf(Utf8Of(units));
    if (c.size() < 2 || ModelFolded(c[0]) != "REGISTRY")
        return false;
    return c.size() != 3 || ModelFolded(c[1]) != "USER" ||
           ModelFolded(c[2]) != ModelFolded(WineUser);
}

// Hex bytes from lines[*line][at], as Wine reads them: each from a hex digit
// on as far as C's strtoul reads it (its low 32 bits at most ff), blanks and
// a comma after it; then at the line's end the data ends, and at a '\' it
// goes on at the next line after its blanks, whatever that holds, but for
// the file's end, where it cannot. *line ends at the last line read. False
// when the data cannot be read.
static bool ReadHex(const std::vector<std::string> &lines, std::size_t *line, std::size_t at,
                    std::string *bytes)
{
    for (;;) {
        const std::string &text = lines[*line];
        while (at < text.size() && HexDigit(text[at]) >= 0) {
            char *end;
            unsigned long number = std::strtoul(text.c_str() + at, &end, 16);
            if (static_cast<std::uint32_t>(number) > 0xFF)
                return false;
            *bytes += static_cast<char>(number);
            at = PastBlanks(text, static_cast<std::size_t>(end - text.c_str()));
            bool comma = at < text.size() && text[at] == ',';
            at = PastBlanks(text, at + (comma ? 1 : 0));
        }
        at = PastBlanks(text, at);
        if (at == text.size())
            return true;
        if (text[at] != '\\' || *line + 1 == lines.size())
            return false;
        std::size_t next = PastBlanks(lines[*line + 1], 0);
        if (next < lines[*line + 1].size() && lines[*line + 1][next] == '[')
            return false; // a key line stays one, for the reader (Wine takes it as data)
        ++*line;
        at = next;
    }
}

// After the '=': the value's type and stored data, from lines[*line][at] on.
// False when Wine cannot read them.
static bool ReadData(const std::vector<std::string> &lines, std::size_t *line, std::size_t at,
                     ModelValue *value)
{
    struct Quoted {
        const char *tag = nullptr;
        std::uint32_t type = TypeNone;
    };
    static const Quoted quoted[] = {{"\"", TypeString},
                                    {"str:\"", TypeString},
                                    {"str(2):\"", TypeExpandString},
                                    {"str(7):\"", TypeMultiString}};
    const std::string &text = lines[*line];
    const Quoted *q =
        std::find_if(std::begin(quoted), std::end(quoted),
                     [&text, at](const Quoted &t) { return StartsWith(text, at, t.tag); });
    if (q != std::end(quoted)) {
        std::u16string units;
        at += std::strlen(q->tag);
        if (!DecodeText(text, &at, '"', &units))
            return false;
        units.push_back(0);
        value->type = q->type;
        value->stored = BytesOf(units);
        return true;
    }
    if (StartsWith(text, at, "dword:")) {
        auto number = static_cast<std::uint32_t>(std::strtoul(text.c_str() + at + 6, nullptr, 16));
        value->type = TypeDword;
        for (int i = 0; i < 4; i++)
            value->stored += static_cast<char>(number >> (8 * i));
        return true;
    }
    if (StartsWith(text, at, "hex:")) {
        value->type = TypeBinary;
        return ReadHex(lines, line, at + 4, &value->stored);
    }
    if (StartsWith(text, at, "hex(")) {
        const char *number = text.c_str() + at + 4;
        char *end;
        value->type = static_cast<std::uint32_t>(std::strtoul(number, &end, 16));
        if (std::strncmp(end, "):", 2) != 0)
            return false; // without digits strtoul reads nothing, blanks and a sign neither
        at = static_cast<std::size_t>(end + 2 - text.c_str());
        return ReadHex(lines, line, at, &value->stored);
    }
    return false;
}

static void SetValue(ModelKey *key, const ModelValue &value)
{
    std::string folded = ModelFolded(value.name);
    auto found = key->index.find(folded);
    if (found == key->index.end()) {
        key->index[folded] = key->values.size();
        key->values.push_back(value);
        return;
    }
    ModelValue &old = key->values[found->second];
    old.type = value.type;
    old.stored = value.stored;
    old.departs = value.departs;
}

// A line that begins (after blanks) at lines[*line][at] with '@' or '"', in
// key. It holds the value once its name and '=' are read, even when its data
// cannot be: then empty, of type REG_NONE. *line ends at its last line.
static void ReadValueLine(const std::vector<std::string> &lines, std::size_t *line, std::size_t at,
                          ModelKey *key, bool keyDeparts)
{
    const std::string &text = lines[*line];
    ModelValue value;
    value.departs = keyDeparts; // after a line where Wine stops
    if (text[at] == '@') {
        at++;
    } else {
        std::u16string units;
        at++;
        if (!DecodeText(text, &at, '"', &units))
            return;
        value.name = Utf8Of(units);
    }
    key->mentioned.push_back(value.name);
    at = PastBlanks(text, at);
    if (at == text.size() || text[at] != '=')
        return;
    at = PastBlanks(text, at + 1);
    if (!ReadData(lines, line, at, &value)) {
        value.type = TypeNone;
        value.stored.clear();
    }
    SetValue(key, value);
}

void ModelLoad(const std::string &file, ModelHive *hive)
{
    *hive = ModelHive{};
    hive->keys.push_back(ModelKey{});
    hive->index[""] = 0;
    std::size_t firstEnd = file.find('\n');
    std::string first = file.substr(0, firstEnd);
    if (!first.empty() && first.back() == '\r')
        first.pop_back();
    if (firstEnd == std::string::npos || first != Header)
        return; // Wine refuses the file: no key but the root
    std::vector<std::string> lines = LinesOf(file);
    hive->namesAnotherUser = NamesAnotherUser(file);
    std::size_t key = 0;
    bool inKey = false, keyDeparts = false, keyLineSeen = false;
    for (std::size_t i = 1; i < lines.size(); i++) {
        const std::string &text = lines[i];
        std::size_t at = PastBlanks(text, 0);
        if (at == text.size())
            continue;
        if (text[at] == '[') {
            keyLineSeen = true;
            std::string path;
            inKey = ModelBracketName(text, at, &path);
            if (!inKey)
                continue; // values up to the next key line belong to none
            key = KeyAt(hive, path, keyDeparts);
        } else if (inKey && (text[at] == '@' || text[at] == '"')) {
            ReadValueLine(lines, &i, at, &hive->keys[key], keyDeparts);
        } else if (inKey && StartsWith(text, at, "#link")) {
            hive->keys[key].link = true;
        } else if (!inKey && NamesUnknownArch(text, at)) {
            // After a key line that cannot be read, the reader reads on
            // where Wine stops: no key it names from here is held against it.
            if (!keyLineSeen)
                break;
            keyDeparts = true;
        }
    }
}

const ModelValue *ModelFindValue(const ModelKey &key, const std::string &name)
{
    auto found = key.index.find(ModelFolded(name));
    return found == key.index.end() ? nullptr : &key.values[found->second];
}

// Where a link leads: its SymbolicLinkValue, read as UTF-16 whatever its
// type, names "\Registry\User\<Wine's user>\..."; the components below
// that. False for a target elsewhere or none.
static bool LinkTarget(const ModelKey &link, std::vector<std::string> *components, bool *departs)
{
    static const std::string root = "\\REGISTRY\\";
    const ModelValue *value = ModelFindValue(link, "SymbolicLinkValue");
    if (!value)
        return false;
    *departs |= value->departs;
    std::u16string units = UnitsOf(value->stored); // a zero is part of a name, as in a key's
    std::string start = Utf8Of(units.substr(0, root.size()));
    if (units.size() <= root.size() || ModelFolded(start) != root || units[root.size()] == '\\')
        return false;
    std::vector<std::string> c = ComponentsOf(Utf8Of(units.substr(root.size())));
    if (c.size() < 2 || ModelFolded(c[0]) != "USER" || ModelFolded(c[1]) != ModelFolded(WineUser))
        return false;
    components->assign(c.begin() + 2, c.end());
    return true;
}

struct Walk {
    const ModelHive *hive = nullptr;
    ModelOpening *opening = nullptr;
    int follows = 0;
};

static ModelOpenResult WalkFrom(Walk *walk, const std::vector<std::string> &components, int depth,
                                std::size_t *key);

// What the key at index stands for: itself, or for a link, what its target
// leads to, each link met on the way there one deeper.
static ModelOpenResult Resolve(Walk *walk, std::size_t index, int depth, std::size_t *key)
{
    const ModelKey &k = walk->hive->keys[index];
    if (!k.link) {
        *key = index;
        return ModelFound;
    }
    walk->opening->departs |= walk->hive->namesAnotherUser;
    if (++walk->follows > LinkFollowsChecked)
        walk->opening->departs = true;
    std::vector<std::string> target;
    if (depth >= LinkDepthMax || walk->follows > LinkFollowsMax ||
        !LinkTarget(k, &target, &walk->opening->departs))
        return ModelBrokenLink;
    return WalkFrom(walk, target, depth + 1, key);
}

// The key that components lead to from the root, at depth links deep.
static ModelOpenResult WalkFrom(Walk *walk, const std::vector<std::string> &components, int depth,
                                std::size_t *key)
{
    *key = 0;
    for (const std::string &c : components) {
        std::string below = walk->hive->keys[*key].path;
        below += (below.empty() ? "" : "\\") + c;
        auto found = walk->hive->index.find(ModelFolded(below));
        if (found == walk->hive->index.end())
            return ModelAbsent;
        walk->opening->departs |= walk->hive->keys[found->second].departs;
        ModelOpenResult r = Resolve(walk, found->second, depth, key);
        if (r != ModelFound)
            return r;
    }
    return ModelFound;
}

ModelOpening ModelOpen(const ModelHive &hive, const std::string &path)
{
    ModelOpening opening;
    Walk walk;
    walk.hive = &hive;
    walk.opening = &opening;
    opening.result = WalkFrom(&walk, ComponentsOf(path), 0, &opening.key);
    return opening;
}

std::string ModelNarrowData(const ModelValue &value)
{
    return ModelIsStringType(value.type) ? Utf8Of(UnitsOf(value.stored)) : value.stored;
}
