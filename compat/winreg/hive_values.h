// Finding a value in a key's sections and giving out its data.
#ifndef COMPAT_WINREG_HIVE_VALUES_H
#define COMPAT_WINREG_HIVE_VALUES_H

#include <cstdint>

#include "compat/winreg/hive_keys.h"
#include "compat/winreg/hive_text.h"

// NoDataForm: a line that names the value but whose data Wine cannot read;
// it leaves the value there, of type REG_NONE and empty.
enum HiveDataForm { QuotedForm, DwordForm, HexForm, NoDataForm };

struct HiveValue {
    std::uint32_t type;
    HiveDataForm form;
    std::int64_t data;  // where the data's text starts
    std::uint64_t size; // the narrow call's size of it
};

// The value named name ("" for the default value). Where the name stands more
// than once, the last line holds, as when Wine loads the file, even one whose
// data cannot be read.
bool FindValue(HiveReader *r, const HiveKey *key, const char *name, HiveValue *value);

// Gives the value's data out into sink: strings as narrow text, all else as is.
void ReadValueData(HiveReader *r, const HiveValue *value, DataSink *sink);

bool IsStringType(std::uint32_t type);

#endif
