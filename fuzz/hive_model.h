// A slow, plain model of what a hive file holds, for the fuzzer to hold the
// reader to: every line read whole from a string, every name decoded in full
// and compared as text, with no buffer, no refill and no shortcut.
#ifndef FUZZ_HIVE_MODEL_H
#define FUZZ_HIVE_MODEL_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct ModelSection {
    std::string path;   // the key it names, decoded to UTF-8
    std::size_t values; // where its value lines start
    std::size_t end;    // where the line that ends it starts, or the file's end
};

// The sections of the file, in file order; none when Wine refuses the file.
std::vector<ModelSection> ModelSections(const std::string &hive);

// Without regard to ASCII case, as the registry compares names.
bool ModelSameText(const std::string &a, const std::string &b);

// A key is there when a section names it or a key below it; the root always.
bool ModelKeyExists(const std::vector<ModelSection> &sections, const std::string &path);

// The sections of the key at path itself, in file order.
std::vector<ModelSection> ModelSectionsOf(const std::vector<ModelSection> &sections,
                                          const std::string &path);

// A path with one '\' between components and none at either end, as the
// calls make of a sub-key.
std::string ModelJoined(const std::string &path);

// The escaped text at hive[at] up to the unescaped byte close, decoded to
// UTF-8; false when its line or the file ends first.
bool ModelDecode(const std::string &hive, std::size_t at, char close, std::string *text);

// Whether text is well-formed UTF-8.
bool ModelIsUtf8(const std::string &text);

// The number that the text at hive[at] writes, read in base 16 to its line's
// end as Wine reads it (its low 32 bits); never false.
bool ModelDword(const std::string &hive, std::size_t at, std::uint32_t *number);

#endif
