// A key's value lines: what each names and where its data is written, the
// data of those not asked for passed over as fast as its bytes can be
// scanned, and an index of a key's values by name, so that one pass over the
// key serves every lookup in it.
#ifndef COMPAT_WINREG_HIVE_VALUES_H
#define COMPAT_WINREG_HIVE_VALUES_H

#include <cstddef>
#include <cstdint>

#include "compat/winreg/hive_text.h"

// NoDataForm: a line that names the value but whose data Wine cannot read;
// it leaves the value there, of type REG_NONE and empty.
enum HiveDataForm { QuotedForm, DwordForm, HexForm, NoDataForm };

struct HiveValue {
    std::uint32_t type;
    HiveDataForm form;
    std::int64_t data;  // where the data's text starts
    std::uint64_t size; // the narrow call's size of it, once measured
};

// The line at the reader, after its blanks, names a value (its name is given
// to nameSink): its type and where its data starts. Whatever the line holds,
// the reader is left at the start of the next line to read, past the lines
// that a hex value goes on over.
bool ReadValueLine(HiveReader *r, DataSink *nameSink, HiveValue *value);

// The same for a value line wholly in view whose name is plain text and
// whose data is no hex data (which may go on over lines): name points at
// the name's bytes in the window, which the next move of the reader may
// replace. False, the reader unmoved, for any other line.
struct PlainName {
    const char *bytes;
    std::size_t length;
};
bool ReadPlainValueLine(HiveReader *r, PlainName *name, HiveValue *value);

// Decodes the value's data to find its size; data that Wine cannot read
// leaves the value empty, of type REG_NONE.
void MeasureValue(HiveReader *r, HiveValue *value);

// Gives the value's data out into sink: strings as narrow text, all else as is.
void ReadValueData(HiveReader *r, const HiveValue *value, DataSink *sink);
// Gives any value's data out as narrow text, read as UTF-16 whatever its
// type (as a link's target is read); false when Wine cannot read the data,
// which leaves the value empty.
bool ReadValueAsText(HiveReader *r, const HiveValue *value, DataSink *sink);

bool IsStringType(std::uint32_t type);

// Room for the first ValueIndexMax names of a key, and for up to WantedMax
// names said in advance to be wanted (WantValue), which are kept whatever
// else the key holds.
enum {
    ValueNameMax = 64,
    ValueIndexMax = 64,
    WantedMax = 32,
    ValueSlotCount = 2 * (ValueIndexMax + WantedMax)
};

struct ValueIndexEntry {
    std::size_t nameLength;
    char name[ValueNameMax]; // as decoded, without a terminator
    HiveValue value;         // from the last line that names it
};

// The values of a key by name, each from the last line that names it, as
// when Wine loads the file. A value whose name is longer than ValueNameMax,
// or that first comes when the index is full and is not wanted, is left out
// and makes the index incomplete: a name neither found in an incomplete
// index nor wanted when it was made has to be looked for in the file again.
struct ValueIndex {
    int count;
    bool incomplete;
    int wanted; // how many wanted names there were when it was made
    int last;   // the entry named last, or -1: a key in many sections names one again
    ValueIndexEntry entries[ValueIndexMax + WantedMax];
    unsigned char slots[ValueSlotCount]; // by a hash of the name: 1 + its entry, or 0
};

// A name (which the caller keeps) that will be asked for, of whatever key;
// false when there are WantedMax already.
bool WantValue(const char *name);
void ForgetWantedValues();

void ClearValueIndex(ValueIndex *index);
// The name's length bytes as decoded; one longer than ValueNameMax is left
// out, and makes the index incomplete.
void IndexValue(ValueIndex *index, const char *bytes, std::uint64_t length, const HiveValue *value);
bool LookUpValue(const ValueIndex *index, const char *name, HiveValue *value);
// Whether a name absent from the index is absent from the key.
bool IndexHolds(const ValueIndex *index, const char *name);

#endif
