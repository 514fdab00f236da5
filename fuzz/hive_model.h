// A second reading of a user.reg, for the fuzzer to hold the reader to. It is
// written from the file's rules and from what Wine's loader was measured to
// do, not from the reader: the whole file is loaded first, line by line, into
// keys and their values, as Wine loads it, and every question is answered
// from what was loaded.
//
// Where the reader departs from Wine on purpose (docs/wine-registry.md says where and
// why), the model marks what depends on it as departing, and the fuzzer
// holds nothing of that against the reader: an "#arch=" line that Wine
// stops at after a key line it cannot read (the reader reads on), and for
// links a second line that names another user than Wine's own, and more
// than 100 links followed in one open. A line that begins with '[' always
// opens a key, for the model too, even where Wine takes it as hex data.
#ifndef FUZZ_HIVE_MODEL_H
#define FUZZ_HIVE_MODEL_H

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct ModelValue {
    std::string name;       // as a narrow call names it (UTF-8)
    std::uint32_t type = 0; // REG_NONE
    std::string stored;     // the bytes the registry holds: strings in UTF-16
    bool departs = false;   // its last line is read where the reader departs
};

struct ModelKey {
    std::string path;                         // its components joined by one '\', as first named
    bool link = false;                        // a "#link" line stands in one of its sections
    bool departs = false;                     // a section where the reader departs names it
    std::vector<ModelValue> values;           // in the order first set
    std::map<std::string, std::size_t> index; // folded name -> values[]
    std::vector<std::string> mentioned;       // names at the starts of its value lines
};

struct ModelHive {
    bool namesAnotherUser = false;            // its second line names another user than Wine's
    std::vector<ModelKey> keys;               // [0] is the root
    std::map<std::string, std::size_t> index; // folded path -> keys[]
};

// What opening a path gives.
enum ModelOpenResult {
    ModelFound,
    ModelAbsent,
    ModelBrokenLink, // a link whose target is not in this hive, or too long a chain
};

struct ModelOpening {
    ModelOpenResult result = ModelAbsent;
    std::size_t key = 0;  // when found: keys[key]
    bool departs = false; // a key or link on the way is read where the reader departs
};

// Loads the file as Wine does; a file that Wine refuses holds the root alone.
void ModelLoad(const std::string &file, ModelHive *hive);

// What opening path (components separated by '\', empty ones standing for
// none) below the root gives, links followed.
ModelOpening ModelOpen(const ModelHive &hive, const std::string &path);

// The value named name in key, or null. What the model says of one whose
// departs is set is not to be held against the reader: its last line is
// read where the reader departs from Wine.
const ModelValue *ModelFindValue(const ModelKey &key, const std::string &name);

// The data as the narrow call gives it: strings in UTF-8, all else as stored.
std::string ModelNarrowData(const ModelValue &value);

bool ModelIsStringType(std::uint32_t type);

// ASCII letters in one case, as the registry's names are compared.
std::string ModelFolded(const std::string &text);

// The text between a '[' at line[at] and the ']' that closes it, decoded
// and as a path; false when the line ends first.
bool ModelBracketName(const std::string &line, std::size_t at, std::string *path);

#endif
