// Finding a key in the hive: the sections that hold its values.
#ifndef COMPAT_WINREG_HIVE_KEYS_H
#define COMPAT_WINREG_HIVE_KEYS_H

#include <cstdint>

#include "compat/winreg/hive_reader.h"

enum { KeySectionMax = 8 };

struct HiveKey {
    bool exists; // a section names it, or a key below it
    int sectionCount;
    std::int64_t sections[KeySectionMax]; // where each section's value lines start
};

// One pass over the whole hive for the key at path (components joined by one
// '\', no leading or trailing one; "" is the root). A key written in more than
// one section has its values in all of them, as when Wine loads the file;
// sections past KeySectionMax are not read.
void FindKey(HiveReader *r, const char *path, HiveKey *key);

#endif
