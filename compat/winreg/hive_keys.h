// Finding a key in the hive: one pass over the file gives whether the key is
// there and the values of all its sections, and, where asked, which keys on
// its path are registry links.
#ifndef COMPAT_WINREG_HIVE_KEYS_H
#define COMPAT_WINREG_HIVE_KEYS_H

#include <cstddef>

#include "compat/winreg/hive_reader.h"
#include "compat/winreg/hive_values.h"

// The longest path the calls take, in bytes; a path has at most half as
// many keys.
enum { HiveKeyPathMax = 4096 };

struct HiveKey {
    bool exists;      // a section names it, or a key below it
    const char *path; // as given to FindKey, which the caller keeps
    ValueIndex values;
};

// A key on a path, from its first component down to the key itself.
struct KeyOnPath {
    std::size_t end; // where its name ends in the path
    bool isLink;     // a section of it has a line that begins "#link"
    bool hasTarget;  // and its SymbolicLinkValue, from the last line that names it
    HiveValue target;
};

struct KeyPathLinks {
    int count; // the keys on the path; 0 for the root, which is none
    KeyOnPath keys[HiveKeyPathMax / 2];
};

// How many keys on the path its first n bytes name: 0 for none, the root.
int KeysIn(const char *path, std::size_t n);

// One pass over the whole hive for the key at path (components joined by one
// '\', no leading or trailing one; "" is the root). A key written in more
// than one section has the values of all of them, as when Wine loads the
// file. links, for a path of at most HiveKeyPathMax / 2 keys, receives what
// the sections of the keys on the path say of links; links are not followed.
void FindKey(HiveReader *r, const char *path, HiveKey *key, KeyPathLinks *links = nullptr);

// One pass over the whole hive that notes every section of it that says
// something of links; false when they are more than it holds. Then
// NotedLinks gives for any path what FindKey's links would receive.
bool NoteLinks(HiveReader *r);
void NotedLinks(const char *path, KeyPathLinks *links);

// The value named name ("" for the default value), from the last line that
// names it, as when Wine loads the file, even one whose data cannot be read;
// with its size.
bool FindValue(HiveReader *r, const HiveKey *key, const char *name, HiveValue *value);

// Passes made over the hive, for tests.
int HivePassCount();
void ResetHivePassCount();

#endif
