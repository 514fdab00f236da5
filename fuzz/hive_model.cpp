#include "fuzz/hive_model.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>

static const unsigned Replacement = 0xFFFD;

static int HexValue(int c)
{
    static const char digits[] = "0123456789abcdef";
    int lower = c >= 'A' && c <= 'F' ? c - 'A' + 'a' : c;
    const char *d = lower > 0 ? std::strchr(digits, lower) : nullptr;
    return d ? static_cast<int>(d - digits) : -1;
}

static int OctalValue(int c)
{
    return c >= '0' && c <= '7' ? c - '0' : -1;
}

// The byte at i, or -1 past the end.
static int At(const std::string &s, std::size_t i)
{
    return i < s.size() ? static_cast<unsigned char>(s[i]) : -1;
}

// Up to max digits of a base at s[*i], which it moves past them.
static unsigned Digits(const std::string &s, std::size_t *i, int base, int max, int *count)
{
    unsigned value = 0;
    for (*count = 0; *count < max; ++*count, ++*i) {
        int d = base == 16 ? HexValue(At(s, *i)) : OctalValue(At(s, *i));
        if (d < 0)
            break;
        value = value * static_cast<unsigned>(base) + static_cast<unsigned>(d);
    }
    return value;
}

// The letters that stand for control characters after a '\', and those.
static const char EscapeLetters[] = "abtnvfre";
static const unsigned EscapeUnits[] = {7, 8, 9, 10, 11, 12, 13, 27};

// The UTF-16 unit that the escape after a '\' stands for; *i is past the '\'.
static unsigned Escape(const std::string &s, std::size_t *i)
{
    int c = At(s, (*i)++);
    int count;
    const char *letter = c > 0 ? std::strchr(EscapeLetters, c) : nullptr;
    if (letter)
        return EscapeUnits[letter - EscapeLetters];
    if (c == 'x') {
        unsigned value = Digits(s, i, 16, 4, &count);
        return count > 0 ? value : 'x';
    }
    if (OctalValue(c) >= 0) {
        --*i;
        return Digits(s, i, 8, 3, &count);
    }
    return static_cast<unsigned>(c); // any other stands for itself
}

static const unsigned Dropped = 0xFFFFFFFF;

// One raw UTF-8 character at s[*i]: a sequence that is bad where it stops
// being good is dropped, with the bytes read so far; a surrogate stays.
static unsigned RawCharacter(const std::string &s, std::size_t *i)
{
    unsigned lead = static_cast<unsigned char>(s[(*i)++]);
    int more;
    unsigned cp, least;
    if (lead < 0x80)
        return lead;
    if (lead >= 0xC2 && lead <= 0xDF)
        more = 1, cp = lead & 0x1F, least = 0x80;
    else if (lead >= 0xE0 && lead <= 0xEF)
        more = 2, cp = lead & 0x0F, least = 0x800;
    else if (lead >= 0xF0 && lead <= 0xF4)
        more = 3, cp = lead & 0x07, least = 0x10000;
    else
        return Dropped;
    for (; more > 0; more--, ++*i) {
        int c = At(s, *i);
        if (c < 0x80 || c > 0xBF)
            return Dropped;
        cp = cp << 6 | static_cast<unsigned>(c & 0x3F);
    }
    if (cp < least || cp > 0x10FFFF)
        return Dropped;
    return cp;
}

static void AppendUtf8(std::string *out, unsigned cp)
{
    if (cp < 0x80) {
        *out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        *out += static_cast<char>(0xC0 | cp >> 6);
        *out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        *out += static_cast<char>(0xE0 | cp >> 12);
        *out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
        *out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        *out += static_cast<char>(0xF0 | cp >> 18);
        *out += static_cast<char>(0x80 | (cp >> 12 & 0x3F));
        *out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
        *out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// UTF-16 units as UTF-8: a surrogate without its pair is one U+FFFD.
static std::string Utf8OfUnits(const std::vector<unsigned> &units)
{
    std::string out;
    for (std::size_t i = 0; i < units.size(); i++) {
        unsigned u = units[i];
        bool high = u >= 0xD800 && u <= 0xDBFF;
        bool pairs =
            high && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF;
        if (pairs)
            AppendUtf8(&out, 0x10000 + ((u - 0xD800) << 10) + (units[++i] - 0xDC00));
        else
            AppendUtf8(&out, u >= 0xD800 && u <= 0xDFFF ? Replacement : u);
    }
    return out;
}

// What ends a line for the text on it.
static bool EndsLine(int c)
{
    return c <= 0 || c == '\n';
}

bool ModelDecode(const std::string &hive, std::size_t at, char close, std::string *text)
{
    std::vector<unsigned> units;
    for (std::size_t i = at;;) {
        int c = At(hive, i);
        if (EndsLine(c))
            return false;
        if (c == static_cast<unsigned char>(close)) {
            *text = Utf8OfUnits(units);
            return true;
        }
        if (c == '\\') {
            i++;
            if (EndsLine(At(hive, i)))
                return false;
            units.push_back(Escape(hive, &i));
            continue;
        }
        unsigned cp = RawCharacter(hive, &i);
        if (cp == Dropped)
            continue;
        if (cp >= 0x10000) {
            units.push_back(0xD800 + ((cp - 0x10000) >> 10));
            units.push_back(0xDC00 + ((cp - 0x10000) & 0x3FF));
        } else {
            units.push_back(cp);
        }
    }
}

bool ModelIsUtf8(const std::string &text)
{
    for (std::size_t i = 0; i < text.size();) {
        unsigned cp = RawCharacter(text, &i);
        if (cp == Dropped || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
    }
    return true;
}

bool ModelDword(const std::string &hive, std::size_t at, std::uint32_t *number)
{
    std::string line = hive.substr(at, hive.find('\n', at) - at);
    *number = static_cast<std::uint32_t>(std::strtoul(line.c_str(), nullptr, 16));
    return true;
}

// What makes a line a section line, in one place: whether the line starting
// at hive[at] ends the section before it, and whether it names a key (path).
static bool SectionLine(const std::string &hive, std::size_t at, bool *named, std::string *path)
{
    while (At(hive, at) > 0 && std::strchr(" \t\v\f\r", At(hive, at)))
        at++;
    if (At(hive, at) != '[')
        return false;
    *named = ModelDecode(hive, at + 1, ']', path);
    *path = ModelJoined(*path);
    return true;
}

std::string ModelJoined(const std::string &path)
{
    std::string joined;
    for (char c : path)
        if (c != '\\' || (!joined.empty() && joined.back() != '\\'))
            joined += c;
    if (!joined.empty() && joined.back() == '\\')
        joined.pop_back();
    return joined;
}

static bool HasHeader(const std::string &hive)
{
    return hive.compare(0, 24, "WINE REGISTRY Version 2\n") == 0 ||
           hive.compare(0, 25, "WINE REGISTRY Version 2\r\n") == 0;
}

std::vector<ModelSection> ModelSections(const std::string &hive)
{
    std::vector<ModelSection> sections;
    if (!HasHeader(hive))
        return sections;
    bool open = false; // the last section still takes lines
    for (std::size_t at = 0; at < hive.size();) {
        std::size_t nl = hive.find('\n', at);
        std::size_t next = nl == std::string::npos ? hive.size() : nl + 1;
        bool named = false;
        std::string path;
        if (SectionLine(hive, at, &named, &path)) {
            if (open)
                sections.back().end = at;
            open = named;
            if (named)
                sections.push_back(ModelSection{path, next, hive.size()});
        }
        at = next;
    }
    return sections;
}

static unsigned char Fold(char c)
{
    unsigned char u = static_cast<unsigned char>(c);
    return u >= 'a' && u <= 'z' ? static_cast<unsigned char>(u - 'a' + 'A') : u;
}

bool ModelSameText(const std::string &a, const std::string &b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); i++)
        if (Fold(a[i]) != Fold(b[i]))
            return false;
    return true;
}

bool ModelKeyExists(const std::vector<ModelSection> &sections, const std::string &path)
{
    return path.empty() ||
           std::any_of(sections.begin(), sections.end(), [&path](const ModelSection &s) {
               return ModelSameText(s.path, path) ||
                      (s.path.size() > path.size() && s.path[path.size()] == '\\' &&
                       ModelSameText(s.path.substr(0, path.size()), path));
           });
}

std::vector<ModelSection> ModelSectionsOf(const std::vector<ModelSection> &sections,
                                          const std::string &path)
{
    std::vector<ModelSection> own;
    std::copy_if(sections.begin(), sections.end(), std::back_inserter(own),
                 [&path](const ModelSection &s) { return ModelSameText(s.path, path); });
    return own;
}
