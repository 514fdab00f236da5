// The stand-in registry calls answer as the registry does (as Wine answers,
// where Windows leaves a choice), over hives written as Wine writes them.
#include <cstdlib>
#include <cstring>

#include <ostream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "compat/winreg/hive_reader.h"
#include "compat/winreg/hive_values.h"
#include "compat/winreg/winreg.h"
#include "compat/winreg/winreg_testing.h"
#include "test_support.h"

namespace
{

// A byte the call did not write still holds this value, which lets the tests see both a write past
// the data and a refused call that touched the buffer.
const BYTE Untouched = 0xCC;

// Uses EXPECT, since GoogleTest's ASSERT macros cannot stand in a function that returns a value.
// After a failed open the test goes on with whatever the call left in key, which starts as
// nullptr. The caller closes the handle.
HKEY OpenShellFolders()
{
    HKEY key = nullptr;
    EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, ShellFoldersKey, 0, KEY_READ, &key), ERROR_SUCCESS);
    return key;
}

// One row of the value tests. Text passes through two layers of escapes, C++ and then the hive, so
// four backslashes in the source are two in the file and one in the value. Rows that expect
// ERROR_FILE_NOT_FOUND fill type, size and bytes with zeros, as these are compared only on
// success.
struct ValueCase {
    const char *name;
    // Goes under the Shell Folders key as raw hive text, so each row writes its own line feeds and
    // may leave a line broken on purpose.
    std::string valueLines;
    const char *valueName;
    LONG status;
    // Expected as the number in the hive gives it, known or not: hex(100) is read as hexadecimal
    // 0x100, and hex( -1) as 0xFFFFFFFF.
    DWORD type;
    // The size the call reports, which for quoted strings counts the terminator: "abc" gives 4.
    // Hex data of type 1 that ends in no zero is reported without one: 61,00,62,00 gives 2.
    DWORD size;
    // Numbers stand low byte first. For dword:414243444 only the low 32 bits stay, 0x14243444, so
    // the row expects 44 34 24 14; a number beyond 64 bits gives four ff bytes instead.
    std::string bytes;     // the buffer's first bytes, which may go past size
    // At most 64, because the test's buffer has 65 bytes and the last one is kept as a guard.
    DWORD bufferSize = 64; // what the call is told; the byte after bytes stays untouched
};

// GoogleTest finds this overload through the argument's namespace, and PrintToStringParamName
// builds the test's name from what it prints. Each row's name must therefore be letters, digits or
// underscores, and be unique within its suite.
void PrintTo(const ValueCase &c, std::ostream *os)
{
    *os << c.name;
}

// Adds nothing to the parameter, but gives the instantiations below one shared test body: a new
// group of rows needs no new code.
class ValueTest : public testing::TestWithParam<ValueCase>
{
};

// Writes the row's lines into a hive, opens the key and queries one value, then compares status,
// type, size and bytes. The handle is closed whatever the query answered, so that no open key is
// left for tests that count them.
TEST_P(ValueTest, Query)
{
    const ValueCase &c = GetParam();
    UseHive(HiveWithKey(ShellFoldersSection, c.valueLines));
    HKEY key = OpenShellFolders();
    // One byte more than the largest size a row passes, so that even a result of 64 bytes leaves
    // buffer[64] to check.
    BYTE buffer[65];
    std::memset(buffer, Untouched, sizeof buffer);
    // No row expects the type 0xFFFF, so a successful call that forgets to store the type fails
    // the comparison.
    DWORD type = 0xFFFF, size = c.bufferSize;

    EXPECT_EQ(RegQueryValueExA(key, c.valueName, nullptr, &type, buffer, &size), c.status);
    if (c.status == ERROR_SUCCESS) {
        EXPECT_EQ(type, c.type);
        EXPECT_EQ(size, c.size);
        // Compared as a string with a length, because the data may hold zero bytes at which a C
        // string comparison would stop.
        EXPECT_EQ(std::string(reinterpret_cast<char *>(buffer), c.bytes.size()), c.bytes);
        // Shows that the write ended where expected. With "ab" from hex data and a buffer of 64,
        // bytes is a, b, 0 and buffer[3] must be untouched: one zero was added, not two. With a
        // buffer of 2, buffer[2] must be untouched: no zero at all.
        EXPECT_EQ(buffer[c.bytes.size()], Untouched);
    }
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
}

// Keeps zero bytes that the plain string constructor would stop at. The count may take in the
// literal's own terminator, but nothing after it: Bytes("abc", 4) is a, b, c, 0, and the 9 of
// "one\0two\0" counts both written zeros and the implied one.
std::string Bytes(const char *text, std::size_t n)
{
    return std::string(text, n);
}

// count times the hex bytes of one unit, joined as hex data is written.
std::string HexUnits(int count, const std::string &unit)
{
    // Starts with one unit so that commas go only between units; a count below 1 therefore still
    // gives one. HexUnits(64, "61,00") is 128 bytes of UTF-16, which the row expects back as 64
    // letters a.
    std::string data = unit;
    for (int i = 1; i < count; i++)
        data += "," + unit;
    return data;
}

// A key's lines for count values, "V0"="0" and on.
std::string ManyValues(int count)
{
    // Each value's data is its own number, so a lookup that lands on a neighbour shows up as wrong
    // text: V64 must read "64", 3 bytes with the terminator.
    std::string lines;
    for (int i = 0; i < count; i++)
        lines += "\"V" + std::to_string(i) + "\"=\"" + std::to_string(i) + "\"\n";
    return lines;
}

// Covers how each written form maps to type and bytes. The expandable string is returned
// unexpanded, 15 characters and a terminator. A hex(4) value of three bytes stays a REG_DWORD of
// size 3. In the last three rows the value exists but has no readable data, so the query succeeds
// with REG_NONE and size 0 instead of ERROR_FILE_NOT_FOUND.
INSTANTIATE_TEST_SUITE_P(
    Types, ValueTest,
    testing::Values(
        ValueCase{"String", "\"S\"=\"abc\"\n", "S", ERROR_SUCCESS, REG_SZ, 4, Bytes("abc", 4)},
        ValueCase{"Expandable", "\"E\"=str(2):\"%USERPROFILE%\\\\x\"\n", "E", ERROR_SUCCESS,
                  REG_EXPAND_SZ, 16, Bytes("%USERPROFILE%\\x", 16)},
        ValueCase{"MultiString", "\"M\"=str(7):\"one\\0two\\0\"\n", "M", ERROR_SUCCESS,
                  REG_MULTI_SZ, 9, Bytes("one\0two\0", 9)},
        ValueCase{"Dword", "\"D\"=dword:12345678\n", "D", ERROR_SUCCESS, REG_DWORD, 4,
                  "\x78\x56\x34\x12"},
        ValueCase{"Binary", "\"B\"=hex:01,02,ff\n", "B", ERROR_SUCCESS, REG_BINARY, 3,
                  "\x01\x02\xff"},
        ValueCase{"Qword", "\"Q\"=hex(b):88,77,66,55,44,33,22,11\n", "Q", ERROR_SUCCESS, REG_QWORD,
                  8, "\x88\x77\x66\x55\x44\x33\x22\x11"},
        ValueCase{"NoneEmpty", "\"N\"=hex(0):\n", "N", ERROR_SUCCESS, REG_NONE, 0, ""},
        ValueCase{"ShortDword", "\"D3\"=hex(4):01,02,03\n", "D3", ERROR_SUCCESS, REG_DWORD, 3,
                  "\x01\x02\x03"},
        ValueCase{"StringAsHexGetsAZero", "\"W\"=hex(1):61,00,62,00\n", "W", ERROR_SUCCESS, REG_SZ,
                  2, Bytes("ab", 3)},
        // As Wine: a zero only where the buffer has room for it.
        ValueCase{"StringAsHexFillingTheBufferGetsNoZero", "\"W\"=hex(1):61,00,62,00\n", "W",
                  ERROR_SUCCESS, REG_SZ, 2, "ab", 2},
        ValueCase{"LongStringAsHexFillingTheBuffer", "\"W\"=hex(1):" + HexUnits(64, "61,00") + "\n",
                  "W", ERROR_SUCCESS, REG_SZ, 64, std::string(64, 'a'), 64},
        ValueCase{"OtherType", "\"X\"=hex(100):de,ad\n", "X", ERROR_SUCCESS, 0x100, 2, "\xde\xad"},
        ValueCase{"HexGoesOnAtNextLine", "\"L\"=hex:01,02,\\\n  03,04\n", "L", ERROR_SUCCESS,
                  REG_BINARY, 4, "\x01\x02\x03\x04"},
        // Words that begin as a form's and are none: no data Wine can read.
        ValueCase{"StrWithoutColon", "\"F\"=string:\"x\"\n", "F", ERROR_SUCCESS, REG_NONE, 0, ""},
        ValueCase{"DwordCut", "\"F\"=dwor:1\n", "F", ERROR_SUCCESS, REG_NONE, 0, ""},
        ValueCase{"HexWordLonger", "\"F\"=hexa:41\n", "F", ERROR_SUCCESS, REG_NONE, 0, ""}),
    testing::PrintToStringParamName());

// Covers the step from hive text to UTF-8. Octal escapes take three digits at most: \1012 is \101,
// an A, and then the digit 2. The pair \xd83d\xde00 joins into one four-byte character, while a
// lone \xd83d becomes the three bytes ef bf bd. Some literals are split in two because a C++ hex
// escape would otherwise swallow the letter after it, as in "\xa9" "a".
INSTANTIATE_TEST_SUITE_P(
    Text, ValueTest,
    testing::Values(
        ValueCase{"Escapes", "\"T\"=\"q\\\"b\\\\s\\tt\\x41\\101\\e\\z\"\n", "T", ERROR_SUCCESS,
                  REG_SZ, 12, Bytes("q\"b\\s\ttAA\x1bz", 12)},
        // As Wine reads it: \x before no hex digit is the letter itself.
        ValueCase{"HexEscapeWithoutDigits", "\"X\"=\"a\\xg\\x\"\n", "X", ERROR_SUCCESS, REG_SZ, 5,
                  Bytes("axgx", 5)},
        ValueCase{"HexEscapeWithoutDigitsInAName", "\"n\\xg\"=\"v\"\n", "nxg", ERROR_SUCCESS,
                  REG_SZ, 2, Bytes("v", 2)},
        ValueCase{"OctalEscapeOfThreeDigitsAtMost", "\"O\"=\"\\1012\\0014\"\n", "O", ERROR_SUCCESS,
                  REG_SZ, 5, Bytes("A2\x01\x34", 5)},
        ValueCase{"Utf16EscapesToUtf8", "\"U\"=\"caf\\xe9 \\x4e2d\\xd83d\\xde00\"\n", "U",
                  ERROR_SUCCESS, REG_SZ, 14, Bytes("caf\xc3\xa9 \xe4\xb8\xad\xf0\x9f\x98\x80", 14)},
        ValueCase{"FourDigitEscapeBeforeHexDigit", "\"H\"=\"\\x00e9a\"\n", "H", ERROR_SUCCESS,
                  REG_SZ, 4,
                  Bytes("\xc3\xa9"
                        "a",
                        4)},
        ValueCase{"LoneSurrogate", "\"LS\"=\"\\xd83dx\"\n", "LS", ERROR_SUCCESS, REG_SZ, 5,
                  Bytes("\xef\xbf\xbdx", 5)},
        ValueCase{"RawUtf8", "\"R\"=\"caf\xc3\xa9\"\n", "R", ERROR_SUCCESS, REG_SZ, 6,
                  Bytes("caf\xc3\xa9", 6)},
        ValueCase{"BackslashBeforeRawUtf8", "\"R\"=\"caf\\\xc3\xa9 \\\xe4\xb8\xad\"\n", "R",
                  ERROR_SUCCESS, REG_SZ, 10, Bytes("caf\xc3\xa9 \xe4\xb8\xad", 10)},
        ValueCase{"BackslashBeforeBadUtf8",
                  "\"R\"=\"A\\\xe9\\\xc3"
                  "B\"\n",
                  "R", ERROR_SUCCESS, REG_SZ, 3, Bytes("AB", 3)},
        ValueCase{"BackslashBeforeRawUtf8InAName", "\"caf\\\xc3\xa9\"=\"x\"\n", "caf\xc3\xa9",
                  ERROR_SUCCESS, REG_SZ, 2, Bytes("x", 2)},
        ValueCase{"SpacesAroundEquals", "\"Sp\" = \"x\"\n", "Sp", ERROR_SUCCESS, REG_SZ, 2,
                  Bytes("x", 2)},
        ValueCase{"CrLfLineEnd", "\"Cr\"=\"x\"\r\n\"Dw\"=dword:00000001\r\n", "Dw", ERROR_SUCCESS,
                  REG_DWORD, 4, Bytes("\x01\0\0\0", 4)},
        ValueCase{"NameWithoutRegardToCase", "\"StartUp\"=\"x\"\n", "STARTUP", ERROR_SUCCESS,
                  REG_SZ, 2, Bytes("x", 2)},
        ValueCase{"EscapedName", "\"a\\\"b\"=\"x\"\n", "a\"b", ERROR_SUCCESS, REG_SZ, 2,
                  Bytes("x", 2)},
        ValueCase{"DefaultValue", "@=\"def\"\n", "", ERROR_SUCCESS, REG_SZ, 4, Bytes("def", 4)},
        ValueCase{"LastOfTwoLinesHolds", "\"Dup\"=\"1\"\n\"Dup\"=\"2\"\n", "Dup", ERROR_SUCCESS,
                  REG_SZ, 2, Bytes("2", 2)},
        ValueCase{"UnterminatedStringLeavesItEmpty", "\"Bad\"=\"ok\"\n\"Bad\"=\"abc\n", "Bad",
                  ERROR_SUCCESS, REG_NONE, 0, ""},
        ValueCase{"BadHexLeavesItEmpty", "\"BadHex\"=hex:zz\n", "BadHex", ERROR_SUCCESS, REG_NONE,
                  0, ""},
        ValueCase{"UnknownFormLeavesItEmpty", "\"F\"=str(4):\"x\"\n", "F", ERROR_SUCCESS, REG_NONE,
                  0, ""},
        ValueCase{"ValueOfAnotherKey", "", "TEMP", ERROR_FILE_NOT_FOUND, 0, 0, ""}),
    testing::PrintToStringParamName());

// A key of more values than a reader would keep at hand, every one found.
INSTANTIATE_TEST_SUITE_P(ManyValues, ValueTest,
                         testing::Values(ValueCase{"FirstOfTwoHundred", ManyValues(200), "V0",
                                                   ERROR_SUCCESS, REG_SZ, 2, Bytes("0", 2)},
                                         ValueCase{"SixtyFifthOfTwoHundred", ManyValues(200), "v64",
                                                   ERROR_SUCCESS, REG_SZ, 3, Bytes("64", 3)},
                                         ValueCase{"LastOfTwoHundred", ManyValues(200), "V199",
                                                   ERROR_SUCCESS, REG_SZ, 4, Bytes("199", 4)},
                                         ValueCase{"NoneAfterTheLast", ManyValues(200), "V200",
                                                   ERROR_FILE_NOT_FOUND, 0, 0, ""}),
                         testing::PrintToStringParamName());

// Lines edited by hand, as Wine's loader reads them.
INSTANTIATE_TEST_SUITE_P(
    HandEdited, ValueTest,
    testing::Values(
        ValueCase{"BlanksBeforeTheLine", " \t\v\"S\"=\"x\"\n", "S", ERROR_SUCCESS, REG_SZ, 2,
                  Bytes("x", 2)},
        ValueCase{"UnclosedStringThenGoodLine", "\"S\"=\"ab\n\"S\"=\"good\"\n", "S", ERROR_SUCCESS,
                  REG_SZ, 5, Bytes("good", 5)},
        ValueCase{"UnclosedNameThenGoodLine", "\"Font\n\"Fonts\"=\"after\"\n", "Fonts",
                  ERROR_SUCCESS, REG_SZ, 6, Bytes("after", 6)},
        ValueCase{"BackslashAtLineEndThenGoodLine", "\"S\"=\"ab\\\n\"S\"=\"x\"\n", "S",
                  ERROR_SUCCESS, REG_SZ, 2, Bytes("x", 2)},
        ValueCase{"NothingAfterEquals", "\"S\"=\n", "S", ERROR_SUCCESS, REG_NONE, 0, ""},
        ValueCase{"NoEqualsIsNoValue", "\"S\"\n", "S", ERROR_FILE_NOT_FOUND, 0, 0, ""},
        ValueCase{"ZeroByteEndsTheLine", std::string("\"S\"=\"A\0B\"\n", 10), "S", ERROR_SUCCESS,
                  REG_NONE, 0, ""},
        ValueCase{"GoodThenBrokenDuplicate", "\"S\"=\"one\"\n\"S\"=hex:zz\n", "S", ERROR_SUCCESS,
                  REG_NONE, 0, ""},
        ValueCase{"BadUtf8Dropped",
                  "\"U\"=\"A\x80\xc0\x80\xe4\xb8"
                  "B\xff\xe9\"\n",
                  "U", ERROR_SUCCESS, REG_SZ, 3, Bytes("AB", 3)},
        ValueCase{"SurrogatePairInUtf8", "\"U\"=\"\xed\xa0\xbd\xed\xb8\x80\"\n", "U", ERROR_SUCCESS,
                  REG_SZ, 5, Bytes("\xf0\x9f\x98\x80", 5)},
        ValueCase{"DwordNineDigits", "\"D\"=dword:414243444\n", "D", ERROR_SUCCESS, REG_DWORD, 4,
                  "\x44\x34\x24\x14"},
        ValueCase{"DwordBeyond64Bits", "\"D\"=dword:14142434445464748\n", "D", ERROR_SUCCESS,
                  REG_DWORD, 4, "\xff\xff\xff\xff"},
        ValueCase{"DwordNegative", "\"D\"=dword:-2\n", "D", ERROR_SUCCESS, REG_DWORD, 4,
                  "\xfe\xff\xff\xff"},
        ValueCase{"DwordBlankAndPrefix", "\"D\"=dword: 0x41 junk\n", "D", ERROR_SUCCESS, REG_DWORD,
                  4, Bytes("\x41\0\0\0", 4)},
        ValueCase{"DwordNoDigits", "\"D\"=dword:\n", "D", ERROR_SUCCESS, REG_DWORD, 4,
                  Bytes("\0\0\0\0", 4)},
        ValueCase{"HexTypeAsANumber", "\"X\"=hex( -1):41\n", "X", ERROR_SUCCESS, 0xFFFFFFFF, 1,
                  "\x41"},
        ValueCase{"HexTypeWithoutDigits", "\"X\"=hex():41\n", "X", ERROR_SUCCESS, REG_NONE, 1,
                  "\x41"},
        ValueCase{"HexTypeOfABlankAlone", "\"X\"=hex( ):41\n", "X", ERROR_SUCCESS, REG_NONE, 0, ""},
        ValueCase{"HexTypeOfASignAlone", "\"X\"=hex(-):41\n", "X", ERROR_SUCCESS, REG_NONE, 0, ""},
        ValueCase{"HexTypeWithoutDigitsTakesNoLine", "\"X\"=hex(+):41,\\\n\"S\"=\"x\"\n", "S",
                  ERROR_SUCCESS, REG_SZ, 2, Bytes("x", 2)},
        ValueCase{"HexBlanksAroundCommas", "\"B\"=hex:41 ,\t42,\r43,\r\n", "B", ERROR_SUCCESS,
                  REG_BINARY, 3, "\x41\x42\x43"},
        ValueCase{"HexBlankAfterColon", "\"B\"=hex: 41\n", "B", ERROR_SUCCESS, REG_NONE, 0, ""},
        ValueCase{"HexBlankAfterColonThenLineEnd", "\"B\"=hex: \n", "B", ERROR_SUCCESS, REG_BINARY,
                  0, ""},
        ValueCase{"HexBlankAfterColonThenGoesOn", "\"B\"=hex:\t\\\n  41\n", "B", ERROR_SUCCESS,
                  REG_BINARY, 1, "\x41"},
        ValueCase{"HexBytesWithoutCommas", "\"B\"=hex:41 42\t4 5\n", "B", ERROR_SUCCESS, REG_BINARY,
                  4, "\x41\x42\x04\x05"},
        ValueCase{"HexBytesWrittenLonger", "\"B\"=hex:0041,0x42,0X43,00000000000000000044\n", "B",
                  ERROR_SUCCESS, REG_BINARY, 4, "\x41\x42\x43\x44"},
        ValueCase{"HexByteOfItsLow32Bits", "\"B\"=hex:100000041,ffffffff00000042\n", "B",
                  ERROR_SUCCESS, REG_BINARY, 2, "\x41\x42"},
        ValueCase{"HexByteBeyond64Bits", "\"B\"=hex:10000000000000041\n", "B", ERROR_SUCCESS,
                  REG_NONE, 0, ""},
        ValueCase{"HexByteOfBareZeroX", "\"B\"=hex:41,0x\n", "B", ERROR_SUCCESS, REG_NONE, 0, ""},
        ValueCase{"HexByteTooLargeEndsTheData", "\"B\"=hex:41,fff,\\\n\"S\"=\"x\"\n", "S",
                  ERROR_SUCCESS, REG_SZ, 2, Bytes("x", 2)},
        ValueCase{"HexGoesOnAtALineOfABackslash", "\"B\"=hex:41,\\\n \\\n 42\n", "B", ERROR_SUCCESS,
                  REG_BINARY, 2, "\x41\x42"},
        ValueCase{"HexEmptyByte", "\"B\"=hex:41, ,42\n", "B", ERROR_SUCCESS, REG_NONE, 0, ""},
        ValueCase{"HexThreeDigits", "\"B\"=hex:414\n", "B", ERROR_SUCCESS, REG_NONE, 0, ""},
        ValueCase{"HexTextAfter", "\"B\"=hex:41 ;x\n", "B", ERROR_SUCCESS, REG_NONE, 0, ""},
        ValueCase{"HexGoesOnAfterBlanksAndText", "\"B\"=hex:41,\\ x\n\t42\n", "B", ERROR_SUCCESS,
                  REG_BINARY, 2, "\x41\x42"},
        ValueCase{"HexEndsAtEmptyLine", "\"B\"=hex:41,\\\n\r\n  42\n", "B", ERROR_SUCCESS,
                  REG_BINARY, 1, "\x41"},
        ValueCase{"HexTakesTheNextLine", "\"B\"=hex:41,\\\n\"S\"=\"x\"\n", "S",
                  ERROR_FILE_NOT_FOUND, 0, 0, ""},
        ValueCase{"HexWithTextOnItsNextLine", "\"B\"=hex:41,\\\n\"S\"=\"x\"\n", "B", ERROR_SUCCESS,
                  REG_NONE, 0, ""}),
    testing::PrintToStringParamName());

// Key lines edited by hand, and lines that must never let a read reach the
// values of another key: the hive after its header, and what Fonts reads.
struct KeyLineCase {
    const char *name;
    // Follows HiveHeader directly, so it has to bring its own key lines, unlike the value lines of
    // ValueCase.
    std::string body;
    // The status of the query; opening the key must succeed in every row, even where Fonts is not
    // found.
    LONG status;
    DWORD type;
    // Compared whole with what was read, so its length is the expected size too: Bytes("x", 2)
    // counts the terminator.
    std::string bytes;
};

void PrintTo(const KeyLineCase &c, std::ostream *os)
{
    *os << c.name;
}

class KeyLineTest : public testing::TestWithParam<KeyLineCase>
{
};

// Reads Fonts from the hive made of the row's body. Where a row adds another key's section with a
// Fonts of its own, a read that runs on past our section shows up as wrong data or as success in
// place of ERROR_FILE_NOT_FOUND.
TEST_P(KeyLineTest, Fonts)
{
    const KeyLineCase &c = GetParam();
    FontsRead read = ReadFonts(HiveHeader + c.body);
    // Stops here if the key did not open, since the query's result would then say nothing about
    // the lines under test.
    ASSERT_EQ(read.open, ERROR_SUCCESS);
    EXPECT_EQ(read.query, c.status);
    if (c.status == ERROR_SUCCESS) {
        EXPECT_EQ(read.type, c.type);
        EXPECT_EQ(read.bytes, c.bytes);
    }
}

// The key line comes without its closing number, so that a row can put blanks before the '['. The
// value lines are added as they are: when they end in two blanks, or without a line feed, the text
// added next goes on that same line. The row with the indented key line relies on this.
std::string Section(const std::string &keyLine, const std::string &valueLines)
{
    return keyLine + " 1\n" + valueLines;
}

// Stops at the ']' because Section adds the number and the line feed.
std::string Folders()
{
    return std::string("[") + ShellFoldersSection + "]";
}

// Another key's section, whose value must never be read as ours.
std::string Other()
{
    // Uses the same value name, Fonts, so that reading on into this section would find something
    // instead of failing quietly.
    return "[Software\\\\Other] 1\n\"Fonts\"=\"C:\\\\from\\\\another\\\\key\"\n";
}

// The rows fall into spellings of the key line that still name the key, and lines that end its
// section. A key line taken as the next line of hex data still ends the section, so the Fonts
// after it is not ours. At the file's end the details count: "41,\" with no line after it makes
// the value empty, while an empty line after it leaves the one byte 41.
INSTANTIATE_TEST_SUITE_P(
    HandEdited, KeyLineTest,
    testing::Values(
        KeyLineCase{"BlanksBeforeKeyLine", Section(" \t\r" + Folders(), "\"Fonts\"=\"x\"\n"),
                    ERROR_SUCCESS, REG_SZ, Bytes("x", 2)},
        KeyLineCase{"DoubledSeparator",
                    "[Software\\\\Microsoft\\\\\\\\Windows\\\\CurrentVersion\\\\Explorer\\\\Shell "
                    "Folders] 1\n\"Fonts\"=\"x\"\n",
                    ERROR_SUCCESS, REG_SZ, Bytes("x", 2)},
        KeyLineCase{"SeparatorsAtBothEnds",
                    "[\\\\Software\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\Explorer\\\\Shell "
                    "Folders\\\\\\\\] 1\n\"Fonts\"=\"x\"\n",
                    ERROR_SUCCESS, REG_SZ, Bytes("x", 2)},
        KeyLineCase{"UnclosedStringBeforeAnotherKey",
                    Section(Folders(), "\"Fonts\"=\"C:\\\\windows\\\\Fon\n") + Other(),
                    ERROR_SUCCESS, REG_NONE, ""},
        KeyLineCase{"UnclosedNameBeforeAnotherKey", Section(Folders(), "\"Font\n") + Other(),
                    ERROR_FILE_NOT_FOUND, 0, ""},
        KeyLineCase{"BackslashAtLineEndBeforeAnotherKey",
                    Section(Folders(), "\"Fonts\"=\"C:\\\n") + Other(), ERROR_SUCCESS, REG_NONE,
                    ""},
        KeyLineCase{"IndentedKeyLineEndsTheSection",
                    Section(Folders(), "\"Cache\"=\"x\"\n  ") + Other(), ERROR_FILE_NOT_FOUND, 0,
                    ""},
        KeyLineCase{"BrokenKeyLineEndsTheSection",
                    Section(Folders(), "[Software\\\\Other\n\"Fonts\"=\"x\"\n"),
                    ERROR_FILE_NOT_FOUND, 0, ""},
        KeyLineCase{"HexGoesOnIntoAKeyLine", Section(Folders(), "\"Cache\"=hex:41,\\\n") + Other(),
                    ERROR_FILE_NOT_FOUND, 0, ""},
        // Wine reads no line after the file's last: the data cannot go on.
        KeyLineCase{"HexGoesOnAtTheFileEnd", Section(Folders(), "\"Fonts\"=hex:41,\\\n"),
                    ERROR_SUCCESS, REG_NONE, ""},
        KeyLineCase{"HexGoesOnAtTheFileEndWithoutLineFeed",
                    Section(Folders(), "\"Fonts\"=hex:41,\\"), ERROR_SUCCESS, REG_NONE, ""},
        KeyLineCase{"HexGoesOnToALastLineWithoutLineFeed",
                    Section(Folders(), "\"Fonts\"=hex:41,\\\n  42"), ERROR_SUCCESS, REG_BINARY,
                    "\x41\x42"},
        KeyLineCase{"HexGoesOnToAnEmptyLastLine", Section(Folders(), "\"Fonts\"=hex:41,\\\n\n"),
                    ERROR_SUCCESS, REG_BINARY, "\x41"}),
    testing::PrintToStringParamName());

// The key's sections, count of them, the one numbered fontsIn (or each, when
// it is -1) setting Fonts to C:\sectionN, with another key's between them.
std::string KeyInSections(int count, int fontsIn)
{
    // Each section of ours is followed by the other key's, so the search has to leave and re-enter
    // the key count times. KeyInSections(10, 9) writes Cache in sections 0 to 8 and Fonts only in
    // section 9, as C:\section9, which is 11 characters and a terminator, hence 12.
    std::string body;
    for (int i = 0; i < count; i++) {
        std::string n = std::to_string(i);
        // With fontsIn at -1 every section sets Fonts and the last must win; otherwise just one
        // does, and the others hold a Cache value that must not hide it.
        bool fonts = fontsIn < 0 || fontsIn == i;
        body += Section(Folders(), fonts ? "\"Fonts\"=\"C:\\\\section" + n + "\"\n"
                                         : "\"Cache\"=\"C:\\\\cache" + n + "\"\n") +
                "\n" + Other() + "\n";
    }
    return body;
}

// A key written in any number of sections has the values of all of them,
// the last line of a value holding, as when Wine loads the file.
INSTANTIATE_TEST_SUITE_P(
    Sections, KeyLineTest,
    testing::Values(KeyLineCase{"TenEachSettingFonts", KeyInSections(10, -1), ERROR_SUCCESS, REG_SZ,
                                Bytes("C:\\section9", 12)},
                    KeyLineCase{"FontsInTheTenthOnly", KeyInSections(10, 9), ERROR_SUCCESS, REG_SZ,
                                Bytes("C:\\section9", 12)},
                    KeyLineCase{"FontsInTheFirstOfAThousand", KeyInSections(1000, 0), ERROR_SUCCESS,
                                REG_SZ, Bytes("C:\\section0", 12)},
                    KeyLineCase{"FontsInTheLastOfAThousand", KeyInSections(1000, 999),
                                ERROR_SUCCESS, REG_SZ, Bytes("C:\\section999", 14)}),
    testing::PrintToStringParamName());

// Takes one value of 17 bytes through the size query, a buffer too small, bad arguments, and then
// a handle that has been closed. The order matters: the checks on the dead handle need the
// successful close before them.
TEST(Query, SizesAndBadArguments)
{
    UseHive(HiveWithKey(ShellFoldersSection, "\"Fonts\"=\"C:\\\\windows\\\\Fonts\"\n"));
    HKEY key = OpenShellFolders();
    // Smaller than the 17 bytes of C:\windows\Fonts with its terminator, so that the call has to
    // refuse it.
    BYTE buffer[8];
    std::memset(buffer, Untouched, sizeof buffer);
    DWORD type = 0, size = 0;

    EXPECT_EQ(RegQueryValueExA(key, "Fonts", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(size, 17u) << "no buffer: the size alone, terminator counted";
    // The call both reads and writes size. The query before left 17 in it, which would promise
    // room that the 8-byte buffer does not have, so it is set again before each call that passes
    // the buffer.
    size = sizeof buffer;
    EXPECT_EQ(RegQueryValueExA(key, "Fonts", nullptr, &type, buffer, &size), ERROR_MORE_DATA);
    // The needed size is reported with ERROR_MORE_DATA too, so a caller can allocate and ask
    // again.
    EXPECT_EQ(size, 17u);
    // A value that does not fit is not written in part; the caller's buffer stays as it was.
    for (BYTE b : buffer)
        EXPECT_EQ(b, Untouched);
    // The reserved argument must be null. A pointer to a zero is refused as well, since it is the
    // pointer that counts and not what it points to.
    DWORD reserved = 0;
    size = sizeof buffer;
    EXPECT_EQ(RegQueryValueExA(key, "Fonts", &reserved, nullptr, buffer, &size),
              ERROR_INVALID_PARAMETER);
    // A buffer without a size gives the call no way to know how much room there is, so it is
    // refused before anything is written.
    EXPECT_EQ(RegQueryValueExA(key, "Fonts", nullptr, nullptr, buffer, nullptr),
              ERROR_INVALID_PARAMETER);
    // A null value name asks for the key's default value. This key has no "@" line, hence
    // ERROR_FILE_NOT_FOUND and not a complaint about the argument.
    EXPECT_EQ(RegQueryValueExA(key, nullptr, nullptr, nullptr, nullptr, &size),
              ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);

    EXPECT_EQ(RegQueryValueExA(key, "Fonts", nullptr, nullptr, nullptr, &size),
              ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegCloseKey(key), ERROR_INVALID_HANDLE) << "closed twice";
    // A number that is neither a root nor a handle this test was given.
    HKEY bogus = reinterpret_cast<HKEY>(static_cast<std::uintptr_t>(0x1234));
    EXPECT_EQ(RegQueryValueExA(bogus, "Fonts", nullptr, nullptr, nullptr, &size),
              ERROR_INVALID_HANDLE);
    // One open and one good close leave zero; the refused second close must not have taken the
    // count below it.
    EXPECT_EQ(WinregOpenKeyCount(), 0);
}

struct OpenCase {
    const char *name;
    // May be null, which opens the root just as the empty string does.
    const char *subKey;
    REGSAM access;
    // Also decides the expected number of open keys: 1 after ERROR_SUCCESS, 0 after anything else.
    LONG status;
};

void PrintTo(const OpenCase &c, std::ostream *os)
{
    *os << c.name;
}

class OpenTest : public testing::TestWithParam<OpenCase>
{
};

// Opens one path against a hive that holds the Shell Folders key, and checks that a refused open
// leaves no handle behind.
TEST_P(OpenTest, Open)
{
    const OpenCase &c = GetParam();
    UseHive(HiveWithKey(ShellFoldersSection, "\"Fonts\"=\"x\"\n"));
    HKEY key = nullptr;
    EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, c.subKey, 0, c.access, &key), c.status);
    // The count covers all open keys, so this relies on earlier tests in the same process having
    // closed theirs.
    EXPECT_EQ(WinregOpenKeyCount(), c.status == ERROR_SUCCESS ? 1 : 0);
    if (c.status == ERROR_SUCCESS) {
        EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
    }
}

// Extra backslashes are accepted between names and at the end, but one at the front is
// ERROR_BAD_PATHNAME. Software\Microsoft opens as a parent of the hive's key, while
// Software\Micro, only the beginning of a name, does not. The access rows show that reading is all
// that is offered: a request that includes writing is denied even though the key exists.
INSTANTIATE_TEST_SUITE_P(
    Paths, OpenTest,
    testing::Values(
        OpenCase{"Exact", ShellFoldersKey, KEY_READ, ERROR_SUCCESS},
        OpenCase{"OtherCase",
                 "SOFTWARE\\microsoft\\WINDOWS\\currentversion\\explorer\\shell folders",
                 KEY_QUERY_VALUE, ERROR_SUCCESS},
        OpenCase{"TrailingBackslash",
                 "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders\\",
                 KEY_READ, ERROR_SUCCESS},
        OpenCase{"DoubledBackslash",
                 "Software\\\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders",
                 KEY_READ, ERROR_SUCCESS},
        OpenCase{"LeadingBackslash", "\\Software\\Microsoft", KEY_READ, ERROR_BAD_PATHNAME},
        OpenCase{"KeyWithOnlySubkeys", "Software\\Microsoft", KEY_READ, ERROR_SUCCESS},
        OpenCase{"PrefixOfAName", "Software\\Micro", KEY_READ, ERROR_FILE_NOT_FOUND},
        OpenCase{"Absent",
                 "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders\\Nope",
                 KEY_READ, ERROR_FILE_NOT_FOUND},
        OpenCase{"Root", "", KEY_READ, ERROR_SUCCESS},
        OpenCase{"NullSubKeyIsRoot", nullptr, KEY_READ, ERROR_SUCCESS},
        OpenCase{"AllAccessRefused", ShellFoldersKey, KEY_ALL_ACCESS, ERROR_ACCESS_DENIED},
        OpenCase{"WriteRefused", ShellFoldersKey, KEY_WRITE, ERROR_ACCESS_DENIED}),
    testing::PrintToStringParamName());

// Checks the handle argument of the open call: a root, an open key, a root with no such key and a
// number that is no handle. The opens that must fail share the variable key, which is therefore
// not closed.
TEST(Open, HandlesAndRoots)
{
    UseHive(HiveWithKey(ShellFoldersSection, "\"Fonts\"=\"x\"\n"));
    HKEY microsoft = nullptr, folders = nullptr, key = nullptr;
    // An ASSERT, because the opens below use this handle as their parent.
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Microsoft", 0, KEY_READ, &microsoft),
              ERROR_SUCCESS);
    // The path is taken from the parent's place in the tree, so the rest of the path is enough and
    // does not start at the root again.
    EXPECT_EQ(RegOpenKeyExA(microsoft, "Windows\\CurrentVersion\\Explorer\\Shell Folders", 0,
                            KEY_READ, &folders),
              ERROR_SUCCESS)
        << "open below an open key";
    DWORD size = 0;
    EXPECT_EQ(RegQueryValueExA(folders, "Fonts", nullptr, nullptr, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(size, 2u);
    // The rule against a leading backslash holds below an open key too; it does not mean "start
    // from the root".
    EXPECT_EQ(RegOpenKeyExA(microsoft, "\\Windows", 0, KEY_READ, &key), ERROR_BAD_PATHNAME);
    EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, ShellFoldersKey, 0, KEY_READ, nullptr),
              ERROR_INVALID_PARAMETER);
    // HKEY_LOCAL_MACHINE is accepted as a root but holds no Software key here, so the answer is
    // ERROR_FILE_NOT_FOUND, unlike the ERROR_INVALID_HANDLE of the made-up handle below.
    EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software", 0, KEY_READ, &key),
              ERROR_FILE_NOT_FOUND);
    HKEY bogus = reinterpret_cast<HKEY>(static_cast<std::uintptr_t>(0x1234));
    EXPECT_EQ(RegOpenKeyExA(bogus, "Software", 0, KEY_READ, &key), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegCloseKey(folders), ERROR_SUCCESS);
    EXPECT_EQ(RegCloseKey(microsoft), ERROR_SUCCESS);
    // Closing a root succeeds and changes nothing, so code that closes every handle it has needs
    // no special case for it.
    EXPECT_EQ(RegCloseKey(HKEY_CURRENT_USER), ERROR_SUCCESS);
    // Only the two successful opens were counted, and both are closed. The failed ones and the
    // close of the root leave no trace.
    EXPECT_EQ(WinregOpenKeyCount(), 0);
}

// The Windows headers define these four roots as 0x80000000 to 0x80000003. A handle whose top bits
// reach 0x80000000 with a slot number of 0 to 3 below them would be equal to one of them.
bool IsPredefined(HKEY key)
{
    return key == HKEY_CLASSES_ROOT || key == HKEY_CURRENT_USER || key == HKEY_LOCAL_MACHINE ||
           key == HKEY_USERS;
}

// However many opens a slot has seen, its handle is no root and an old one
// stays invalid. The first four slots start just below 2^23 opens, where a
// generation shifted above the slot number would reach 0x80000000 and up.
TEST(Open, HandlesAcrossTheGenerationWrap)
{
    UseHive(HiveWithKey(ShellFoldersSection, "\"Fonts\"=\"x\"\n"));
    const int slots = 4;
    // The 40 rounds open each slot once, so they run from 20 opens below 2^23 to 20 past it. Since
    // 2^23 times 2^8 is 2^31, a generation kept above eight bits of slot number would become
    // 0x80000000 there, and slot 1 would then look like HKEY_CURRENT_USER.
    for (int slot = 0; slot < slots; slot++)
        WinregSetSlotGeneration(slot, (1u << 23) - 20);
    // Starts as null handles, so the first round also checks that closing a null handle is
    // refused.
    HKEY before[slots] = {};
    for (int round = 0; round < 40; round++) {
        HKEY now[slots];
        // All four keys are opened before one is closed; otherwise the same slot could be used
        // again each time and the others would not be tested.
        for (HKEY &key : now) {
            key = OpenShellFolders();
            EXPECT_FALSE(IsPredefined(key)) << "round " << round;
            // The second check on the handle, through its behaviour. Shell Folders has no Software
            // key below it, but HKEY_CURRENT_USER does, so this open succeeds only if the handle
            // was taken for the root.
            HKEY below = nullptr;
            EXPECT_EQ(RegOpenKeyExA(key, "Software", 0, KEY_READ, &below), ERROR_FILE_NOT_FOUND)
                << "read as HKEY_CURRENT_USER in round " << round;
        }
        // The old handles are closed while the new ones hold the slots. This is the moment when a
        // reused slot could accept an outdated handle and close somebody else's key.
        for (int i = 0; i < slots; i++) {
            for (int j = 0; j < i; j++)
                EXPECT_NE(now[i], now[j]);
            EXPECT_EQ(RegCloseKey(before[i]), ERROR_INVALID_HANDLE) << "round " << round;
        }
        // These closes must succeed, which shows that the refused closes above did not hit the new
        // keys. The handles are then kept as the outdated ones of the next round.
        for (int i = 0; i < slots; i++) {
            EXPECT_EQ(RegCloseKey(now[i]), ERROR_SUCCESS);
            before[i] = now[i];
        }
        EXPECT_EQ(WinregOpenKeyCount(), 0) << "round " << round;
    }
    // Sets the counters back once all keys are closed, so that later tests do not start near the
    // wrap.
    for (int slot = 0; slot < slots; slot++)
        WinregSetSlotGeneration(slot, 0);
}

// The key search reads section lines fast, from the raw bytes, and must
// still find every spelling of the name and every line wherever the hive's
// buffer is refilled; and find nothing that only looks like a section line.
struct KeySearchCase {
    const char *name;
    // The complete file, header included, since the rows differ in where a line lies as well as in
    // what it says.
    std::string hive;
    LONG status; // of opening the key; once open, its Fonts is "found"
};

void PrintTo(const KeySearchCase &c, std::ostream *os)
{
    *os << c.name;
}

// Begins with the ']' that closes a section name, so a caller writes '[' and any spelling of the
// name in front of it.
const char FoundLines[] = "] 1\n\"Fonts\"=\"found\"\n";

// The name is written as it stands in the file, with doubled backslashes and escapes. Another
// key's section comes first, so the search has to pass over a line that looks right but names
// something else.
std::string WithSection(const std::string &sectionName)
{
    return std::string(HiveHeader) + "[Software\\\\Wine] 1\n\n[" + sectionName + FoundLines;
}

// The key's section line with its '[' at offset `at` of the file; when not
// atLineStart, the same text goes on a line that a string value began.
std::string SectionLineAt(long at, bool atLineStart = true)
{
    // The head opens a string value called Pad, whose letters fill the file up to the offset asked
    // for.
    std::string head = std::string(HiveHeader) + "[Software\\\\Wine] 1\n\"Pad\"=\"";
    // Ends the Pad string and its line. Left empty, the string stays open and the '[' falls inside
    // it, where it must not count as a key line.
    std::string tail = atLineStart ? "\"\n" : "";
    // The subtraction makes head, pad and tail add up to exactly at, so the '[' comes next. It is
    // unsigned, so at must not be less than the length of head and tail together.
    std::string pad(static_cast<std::size_t>(at) - head.size() - tail.size(), 'a');
    std::string section = "[" + std::string(ShellFoldersSection) + FoundLines;
    // Closes the string at the end of the same line, after "] 1". Pad is then a well-formed value,
    // and the row tests only whether text inside a value is mistaken for a section.
    if (!atLineStart)
        section.insert(section.find('\n'), "\"");
    return head + pad + tail + section;
}

class KeySearchTest : public testing::TestWithParam<KeySearchCase>
{
};

// Opens the key by its usual name however the hive spells it, then reads Fonts to show that the
// section found is the right one and that its lines are read from the proper place.
TEST_P(KeySearchTest, FindsTheKeyAndNothingElse)
{
    const KeySearchCase &c = GetParam();
    UseHive(c.hive);
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, ShellFoldersKey, 0, KEY_READ, &key), c.status);
    // Rows that expect no key end here, as there is no handle to query or close.
    if (c.status != ERROR_SUCCESS)
        return;
    char buffer[8] = "";
    DWORD size = sizeof buffer;
    EXPECT_EQ(
        RegQueryValueExA(key, "Fonts", nullptr, nullptr, reinterpret_cast<BYTE *>(buffer), &size),
        ERROR_SUCCESS);
    EXPECT_STREQ(buffer, "found");
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
}

// The buffer's size as the signed type that SectionLineAt takes; the rows count their offsets from
// its multiples.
const long Refill = HiveBufferSize;

// Escapes in a section name must be decoded before comparing: \x6c is l, \x73 is s, \123 is S and
// \040 a blank. \x0020 needs its four digits because the F of Folders after it is a hex digit
// itself. The last three rows keep the comparison strict: another character, another last letter,
// or one letter too many is a different key.
INSTANTIATE_TEST_SUITE_P(
    Spellings, KeySearchTest,
    testing::Values(
        KeySearchCase{"AsWritten", WithSection(ShellFoldersSection), ERROR_SUCCESS},
        KeySearchCase{"OtherCase",
                      WithSection("SOFTWARE\\\\microsoft\\\\WINDOWS\\\\currentversion\\\\"
                                  "EXPLORER\\\\shell FOLDERS"),
                      ERROR_SUCCESS},
        KeySearchCase{"EscapedSpace",
                      WithSection("Software\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\"
                                  "Explorer\\\\Shell\\x0020Folders"),
                      ERROR_SUCCESS},
        KeySearchCase{"EscapedLetter",
                      WithSection("Software\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\"
                                  "Explorer\\\\Shel\\x6c Folders"),
                      ERROR_SUCCESS},
        KeySearchCase{"EscapedFirstLetterInOtherCase",
                      WithSection("\\x73oftware\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\"
                                  "Explorer\\\\Shell Folders"),
                      ERROR_SUCCESS},
        KeySearchCase{"OctalEscapes",
                      WithSection("Software\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\"
                                  "Explorer\\\\\\123hell\\040Folders"),
                      ERROR_SUCCESS},
        KeySearchCase{"EscapedOtherCharacter",
                      WithSection("Software\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\"
                                  "Explorer\\\\Shell\\x0021Folders"),
                      ERROR_FILE_NOT_FOUND},
        KeySearchCase{"OneLetterOther",
                      WithSection("Software\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\"
                                  "Explorer\\\\Shell Folderz"),
                      ERROR_FILE_NOT_FOUND},
        KeySearchCase{"LetterAfterTheEnd", WithSection(std::string(ShellFoldersSection) + "2"),
                      ERROR_FILE_NOT_FOUND}),
    testing::PrintToStringParamName());

// Before the first key line, an "#arch=" line that names no architecture
// Wine knows ends the file for Wine: what comes after it is not loaded.
std::string AfterLines(const std::string &lines)
{
    // Puts the lines between the header and the key's section, the only place where an "#arch="
    // line can hide the key.
    return std::string(HiveHeader) + lines + "[" + ShellFoldersSection + FoundLines;
}

// The name must match exactly. One carriage return directly before the line feed is dropped, so
// "win32\r\n" passes, but "\r\r\n" leaves one in the name, as does a zero byte between the two. A
// zero right after win32 ends the text there, so the x behind it does not matter. Once a key line
// has been seen, even a broken one, the arch line no longer counts.
INSTANTIATE_TEST_SUITE_P(
    ArchLines, KeySearchTest,
    testing::Values(KeySearchCase{"Win32", AfterLines("#arch=win32\n"), ERROR_SUCCESS},
                    // A 32-bit prefix's Wine stops here too; here both are known.
                    KeySearchCase{"Win64", AfterLines("#arch=win64\n"), ERROR_SUCCESS},
                    KeySearchCase{"CrLf", AfterLines("#arch=win32\r\n"), ERROR_SUCCESS},
                    KeySearchCase{"ZeroAfterTheName",
                                  AfterLines(std::string("#arch=win32\0x\n", 14)), ERROR_SUCCESS},
                    KeySearchCase{"OtherCase", AfterLines("#ARCH=win16\n"), ERROR_SUCCESS},
                    KeySearchCase{"NoEquals", AfterLines("#arch\n"), ERROR_SUCCESS},
                    KeySearchCase{"InAKey", AfterLines("[Software\\\\Other] 1\n#arch=win16\n"),
                                  ERROR_SUCCESS},
                    KeySearchCase{"Unknown", AfterLines("#arch=win16\n"), ERROR_FILE_NOT_FOUND},
                    KeySearchCase{"Empty", AfterLines("#arch=\n"), ERROR_FILE_NOT_FOUND},
                    KeySearchCase{"Indented", AfterLines(" \t#arch=win16\n"), ERROR_FILE_NOT_FOUND},
                    KeySearchCase{"BlankAfter", AfterLines("#arch=win32 \n"), ERROR_FILE_NOT_FOUND},
                    KeySearchCase{"TwoCrs", AfterLines("#arch=win32\r\r\n"), ERROR_FILE_NOT_FOUND},
                    KeySearchCase{"CrBeforeAZero", AfterLines(std::string("#arch=win32\r\0\n", 14)),
                                  ERROR_FILE_NOT_FOUND},
                    // Wine stops there too, where no key is open; here only before the
                    // first key line.
                    KeySearchCase{"AfterABrokenKeyLine",
                                  AfterLines("[Software\\\\Broken\n#arch=win16\n"), ERROR_SUCCESS}),
    testing::PrintToStringParamName());

// Each row moves the '[' around a multiple of the buffer's size. At Refill - 1 it is the last byte
// before the boundary and the whole name comes after. At Refill - 70 the 69 characters of the
// name, doubled backslashes counted, end just before the boundary and the ']' lies on it. The rows
// in mid line use the same offsets and must not find a key, so a refill must not be taken for the
// start of a line.
INSTANTIATE_TEST_SUITE_P(
    Refills, KeySearchTest,
    testing::Values(
        KeySearchCase{"FarBeforeFirst", SectionLineAt(Refill - 200), ERROR_SUCCESS},
        KeySearchCase{"NameAcrossFirst", SectionLineAt(Refill - 30), ERROR_SUCCESS},
        KeySearchCase{"BracketClosesAtFirst", SectionLineAt(Refill - 70), ERROR_SUCCESS},
        KeySearchCase{"JustBeforeFirst", SectionLineAt(Refill - 1), ERROR_SUCCESS},
        KeySearchCase{"AtFirst", SectionLineAt(Refill), ERROR_SUCCESS},
        KeySearchCase{"JustAfterFirst", SectionLineAt(Refill + 1), ERROR_SUCCESS},
        KeySearchCase{"NameAcrossSecond", SectionLineAt(2 * Refill - 9), ERROR_SUCCESS},
        KeySearchCase{"JustBeforeSecond", SectionLineAt(2 * Refill - 1), ERROR_SUCCESS},
        KeySearchCase{"AtSecond", SectionLineAt(2 * Refill), ERROR_SUCCESS},
        KeySearchCase{"JustAfterSecond", SectionLineAt(2 * Refill + 1), ERROR_SUCCESS},
        KeySearchCase{"MidLineJustBeforeFirst", SectionLineAt(Refill - 1, false),
                      ERROR_FILE_NOT_FOUND},
        KeySearchCase{"MidLineAtFirst", SectionLineAt(Refill, false), ERROR_FILE_NOT_FOUND},
        KeySearchCase{"MidLineAtSecond", SectionLineAt(2 * Refill, false), ERROR_FILE_NOT_FOUND}),
    testing::PrintToStringParamName());

// A comes only from the first section and B from both, so the test fails both when the second
// section replaces the first and when it is ignored.
TEST(Hive, KeyInTwoSectionsHasTheValuesOfBoth)
{
    std::string hive = HiveWithKey(ShellFoldersSection, "\"A\"=\"1\"\n\"B\"=\"1\"\n") + "\n[" +
                       ShellFoldersSection + "] 1\n\"B\"=\"2\"\n";
    UseHive(hive);
    HKEY key = OpenShellFolders();
    char buffer[8];
    DWORD size = sizeof buffer;
    EXPECT_EQ(RegQueryValueExA(key, "A", nullptr, nullptr, reinterpret_cast<BYTE *>(buffer), &size),
              ERROR_SUCCESS);
    EXPECT_STREQ(buffer, "1");
    // The query for A stored 2 in size; without this the next call would be told of a smaller
    // buffer than there is.
    size = sizeof buffer;
    EXPECT_EQ(RegQueryValueExA(key, "B", nullptr, nullptr, reinterpret_cast<BYTE *>(buffer), &size),
              ERROR_SUCCESS);
    EXPECT_STREQ(buffer, "2");
    RegCloseKey(key);
}

// Blanks before a key line's '[' that lie on both sides of a refill of
// the reader's buffer; and a line whose blanks follow other text, so no key line.
TEST(Hive, BlanksBeforeAKeyLineAcrossTheRefill)
{
    const std::size_t refill = HiveBufferSize;
    // Five offsets around the boundary, so that the three blanks before the '[' are split between
    // the two sides in different ways.
    for (std::size_t bracket = refill - 2; bracket <= refill + 2; bracket++) {
        // With a line feed before the blanks the '[' starts a key line; with an x it is still part
        // of the ';' line, and the key must not be found.
        for (bool lineStart : {true, false}) {
            std::string hive = HiveHeader;
            std::string before = lineStart ? "\n" : "x";
            // The filler's length is what is left after the header, the ';', the text in before
            // and the three blanks added next, so the '[' lands exactly on bracket.
            hive += ";" + std::string(bracket - hive.size() - 1 - before.size() - 3, 'p') + before;
            hive += " \t [";
            hive += std::string(ShellFoldersSection) + "] 1\n\"Fonts\"=\"x\"\n";
            // Checks that arithmetic, since a '[' in another place would let the test pass without
            // testing the boundary. The search starts at refill - 8, before the smallest offset of
            // the loop.
            ASSERT_EQ(hive.find('[', refill - 8), bracket);
            UseHive(hive);
            HKEY key = nullptr;
            EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, ShellFoldersKey, 0, KEY_READ, &key),
                      lineStart ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND)
                << "'[' at " << bracket << (lineStart ? "" : ", after text");
            if (lineStart)
                RegCloseKey(key);
        }
    }
}

// Hex data of bytes 4a that ends at offset end of the file when its value
// line starts at offset at: on one line, or over lines of 25 bytes each.
std::string HexDataTo(std::size_t at, std::size_t end, bool wrapped)
{
    // The data begins at offset at and its last "4a" ends just before offset end. With 7 bytes of
    // room on one line, the loop adds "4a," and stops, as another group would leave no room for
    // the final byte; two blanks fill the gap and the result is "4a,  4a".
    std::string data;
    // The 5 is a group of three characters plus the two of the last byte. Counting groups from 1
    // makes every 25th one end its line with a backslash.
    for (int groups = 1; at + data.size() + 5 <= end; groups++)
        data += wrapped && groups % 25 == 0 ? "4a,\\\n  " : "4a,";
    return data + std::string(end - at - data.size() - 2, ' ') + "4a";
}

// A value not asked for is passed over without decoding its data: runs of
// hex bytes, its lines, and whatever ends it, wherever the buffer is refilled.
// Its data ends at each byte from just before a refill to just after it, and
// then comes the end of its line, a '\\' that takes the next line (Fonts, so
// no Fonts), or a '\\' after a bad byte, which does not.
TEST(Hive, ValuesNotAskedForArePassedOverAcrossRefills)
{
    struct Ending {
        const char *name;
        // Follows the last "4a" directly, up to the point where the Fonts line begins.
        const char *text;
        // The status of asking for Fonts, and so whether its line was left alone by the value
        // before it.
        LONG status;
    };
    // A good ",\" takes the next line as data, and Fonts is lost with it. After a malformed byte
    // the value is over, and the backslash takes nothing: ",4g" has a letter that is no hex digit,
    // and a 4 directly after the last "4a" makes "4a4", too large for a byte. In the last row
    // Fonts follows another key's line and so is not ours.
    const Ending endings[] = {
        {"LineEnd", "\n", ERROR_SUCCESS},
        {"CrLf", "\r\n", ERROR_SUCCESS},
        {"GoesOn", ",\\\n", ERROR_FILE_NOT_FOUND},
        {"GoesOnAfterBlanks", " , \\ x\n", ERROR_FILE_NOT_FOUND},
        {"BadByteThenGoesOn", ",4g,\\\n", ERROR_SUCCESS},
        {"ThreeDigitsThenGoesOn", "4,\\\n", ERROR_SUCCESS},
        {"GoesOnIntoAKeyLine", ",\\\n  [Software\\\\Other] 1\n", ERROR_FILE_NOT_FOUND}};
    const std::string head = "\"Blob\"=hex:";
    // A byte that stands for the value lines, used only to learn at which offset they begin in the
    // finished hive.
    std::string marked = HiveWithKey(ShellFoldersSection, "\x01");
    // Adding the length of the head gives the offset of the first data byte, the start that
    // HexDataTo counts from.
    const std::size_t at = marked.find('\x01') + head.size();
    for (bool wrapped : {false, true}) {
        for (const Ending &e : endings) {
            // Nine end positions for each ending, so that the last byte, the comma, the backslash
            // and the line feed each fall on the boundary in some run.
            for (std::size_t end = 2 * HiveBufferSize - 4; end <= 2 * HiveBufferSize + 4; end++) {
                std::string lines =
                    head + HexDataTo(at, end, wrapped) + e.text + "\"Fonts\"=\"C:\\\\after\"\n";
                std::string hive = HiveWithKey(ShellFoldersSection, lines);
                // Makes sure that the data and its ending lie where the loop means them to;
                // otherwise the boundary would be missed without notice.
                ASSERT_EQ(
                    hive.compare(end - 2, 2 + std::strlen(e.text), "4a" + std::string(e.text)), 0);
                FontsRead read = ReadFonts(hive);
                EXPECT_EQ(read.query, e.status)
                    << e.name << (wrapped ? " over lines" : "") << ", data ending at " << end;
                if (e.status == ERROR_SUCCESS) {
                    EXPECT_EQ(read.bytes, Bytes("C:\\after", 9))
                        << e.name << ", data ending at " << end;
                }
            }
        }
    }
}

// A value not asked for, in hex bytes read many at a time: one bad character
// anywhere among them (a letter past f, a byte above ASCII, a digit or a
// letter in a comma's place, a comma in a digit's) makes the line malformed
// at once, so that its '\\' takes no next line and Fonts is read. Whole, the
// bytes go on to the Fonts line, and there is no Fonts.
TEST(Hive, BadCharacterAmongHexBytesPassedOver)
{
    // 24 bytes of two digits and a comma each, in both letter cases, so all 72 positions can be
    // spoiled in turn. The comma at the end lets the backslash of tail follow directly.
    const std::string run =
        "00,1f,2A,b3,c4,D5,e6,F7,08,19,9a,8B,7c,6D,5e,4F,a0,B1,c2,D3,e4,F5,06,17,";
    const std::string tail = "\\\n\"Fonts\"=\"C:\\\\after\"\n";
    // The unspoiled run comes first as the control: its backslash takes the Fonts line. Without
    // this, the successes below could come from a reader that does not continue lines at all.
    EXPECT_EQ(ReadFonts(HiveWithKey(ShellFoldersSection, "\"Blob\"=hex:" + run + tail)).query,
              ERROR_FILE_NOT_FOUND);
    for (std::size_t i = 0; i < run.size(); i++) {
        // Every third character, from index 2 on, is a comma and gets a letter or a digit: a 5 at
        // index 2 gives "0051f", which is larger than a byte. Digit positions get a letter past f,
        // a comma that leaves a byte short or empty, or a byte above ASCII.
        const char *bad = i % 3 == 2 ? "x5" : "g,\x80";
        for (const char *c = bad; *c; c++) {
            // A fresh copy each time, so that only one character is wrong.
            std::string data = run;
            data[i] = *c;
            FontsRead read =
                ReadFonts(HiveWithKey(ShellFoldersSection, "\"Blob\"=hex:" + data + tail));
            EXPECT_EQ(read.query, ERROR_SUCCESS) << "'" << *c << "' at " << i << " in " << data;
        }
    }
}

// The query's status for a short string value of key, and its text.
void ExpectText(HKEY key, const std::string &name, LONG status, const char *text)
{
    // Starts empty so that a query that finds nothing can be compared with "". Expected texts may
    // have 15 characters at most, as the terminator needs room too.
    char buffer[16] = "";
    DWORD size = sizeof buffer;
    EXPECT_EQ(RegQueryValueExA(key, name.c_str(), nullptr, nullptr,
                               reinterpret_cast<BYTE *>(buffer), &size),
              status)
        << name;
    EXPECT_STREQ(buffer, text) << name;
}

// A key with more values than the index of a key's values holds, and names
// longer than it holds: those it leaves out are looked for by another pass,
// the last line still holding.
TEST(Hive, KeyWithMoreValuesThanItsIndexHolds)
{
    // One character over the limit for a name in the index, so this value has to be found in
    // another way however few values there are.
    const std::string longName(ValueNameMax + 1, 'L');
    std::string lines;
    // Twice as many values as the index holds, so that about half must be left out of it.
    for (int i = 0; i < 2 * ValueIndexMax; i++)
        lines += "\"V" + std::to_string(i) + "\"=\"first\"\n";
    lines += "\"" + longName + "\"=\"first\"\n";
    // The second section rewrites the first value, the last one and the long name. The newer line
    // must win both for values in the index and for those outside it.
    std::string hive = HiveWithKey(ShellFoldersSection, lines) + "\n[" + ShellFoldersSection +
                       "] 1\n\"V0\"=\"second\"\n\"V" + std::to_string(2 * ValueIndexMax - 1) +
                       "\"=\"second\"\n\"" + longName + "\"=\"second\"\n";
    UseHive(hive);
    HKEY key = OpenShellFolders();
    struct Expected {
        std::string name;
        LONG status;
        const char *text;
    };
    // Pairs each rewritten value with a neighbour that was not, so that a lookup which always
    // prefers the second section fails. The last name is one past the highest number written, 2 *
    // ValueIndexMax - 1, and must be reported missing after the extra search.
    const Expected expected[] = {
        {"V0", ERROR_SUCCESS, "second"},
        {"v1", ERROR_SUCCESS, "first"},
        {"V" + std::to_string(2 * ValueIndexMax - 1), ERROR_SUCCESS, "second"},
        {"V" + std::to_string(2 * ValueIndexMax - 2), ERROR_SUCCESS, "first"},
        {longName, ERROR_SUCCESS, "second"},
        {"V" + std::to_string(2 * ValueIndexMax), ERROR_FILE_NOT_FOUND, ""}};
    for (const Expected &x : expected)
        ExpectText(key, x.name, x.status, x.text);
    RegCloseKey(key);
}

// Values said in advance to be wanted are found by the one pass that finds
// the key, however many other values come before them, the last line still
// holding; a name not wanted still takes a pass of its own.
TEST(Hive, WantedValuesComeWithTheKeyHoweverManyOthersItHolds)
{
    // Three times the index's capacity stands before the wanted values, so they would not fit if
    // they had to queue behind the others.
    std::string lines;
    for (int i = 0; i < 3 * ValueIndexMax; i++)
        lines += "\"Other" + std::to_string(i) + "\"=\"x\"\n";
    lines += "\"Fonts\"=\"first\"\n\"Cache\"=\"only\"\n";
    // Written in lower case, while the wanted name is Fonts and the query asks for FONTS: all
    // three must meet in the same value.
    std::string hive = HiveWithKey(ShellFoldersSection, lines) + "\n[" + ShellFoldersSection +
                       "] 1\n\"fonts\"=\"second\"\n";
    struct Asked {
        std::string name;
        LONG status;
        const char *text;
        // A running total, which makes the order of the rows part of the test.
        int passes; // in all, once it is answered
    };
    // Desktop is wanted but absent, and that too is known after the first pass. Other0 was not
    // announced but comes early enough for the index. Only the value at 2 * ValueIndexMax, neither
    // wanted nor indexed, brings the total to 2.
    const Asked asked[] = {{"FONTS", ERROR_SUCCESS, "second", 1},
                           {"Cache", ERROR_SUCCESS, "only", 1},
                           {"Desktop", ERROR_FILE_NOT_FOUND, "", 1},
                           {"Other0", ERROR_SUCCESS, "x", 1},
                           {"Other" + std::to_string(2 * ValueIndexMax), ERROR_SUCCESS, "x", 2}};
    UseHive(hive);
    // Has to come before the key is opened, because the pass that finds the key is also the one
    // that collects these values.
    for (const char *name : {"Fonts", "Cache", "Desktop"})
        ASSERT_TRUE(WinregWillQuery(name));
    HKEY key = OpenShellFolders();
    for (const Asked &a : asked) {
        ExpectText(key, a.name, a.status, a.text);
        EXPECT_EQ(WinregHivePasses(), a.passes) << a.name;
    }
    RegCloseKey(key);
    WinregForgetHive();
}

// A file shortened (a hand edit saved in place) after the key was found,
// while the reader still has it in view: the value reads as it was, or as
// empty where what held it is gone, and nothing ends the program.
TEST(Hive, FileShortenedWhileReadEndsNoProgram)
{
    // A comment line of four times 4096 dots, which puts the Fonts line far behind the point where
    // the file is cut.
    std::string pad = ";" + std::string(std::size_t{4} * 4096, '.') + "\n";
    std::string hive = HiveWithKey(ShellFoldersSection, pad + "\"Fonts\"=\"C:\\\\fonts\"\n");
    // Confirms that the value lies beyond the 4096 bytes that stay; otherwise the cut would not
    // touch it.
    ASSERT_GT(hive.find("C:\\\\fonts"), 3 * 4096u);
    UseHive(hive);
    // UseHive must have run first, as the path is taken from the WINEPREFIX in force.
    std::string path = std::string(std::getenv("WINEPREFIX")) + "/user.reg";
    HKEY key = OpenShellFolders();
    // Shortens the same file instead of replacing it, while the key is open. Touching a
    // memory-mapped page past a file's new end raises SIGBUS, which by default ends the process.
    ASSERT_EQ(truncate(path.c_str(), 4096), 0);
    // Starts with a text that is not the value, so a call that reports a size without writing the
    // buffer is noticed.
    char buffer[16] = "unread";
    DWORD size = sizeof buffer;
    DWORD type = REG_NONE;
    EXPECT_EQ(
        RegQueryValueExA(key, "Fonts", nullptr, &type, reinterpret_cast<BYTE *>(buffer), &size),
        ERROR_SUCCESS);
    // Both outcomes are right, depending on how much the reader had taken in before the cut. What
    // is not accepted is a value with part of its text, or an empty one that still has a string's
    // type.
    if (size > 0)
        EXPECT_STREQ(buffer, "C:\\fonts");
    else
        EXPECT_EQ(type, static_cast<DWORD>(REG_NONE));
    RegCloseKey(key);
    WinregForgetHive();
}

// As when the hive is missing: Wine refuses the file, and only the root is there.
TEST(Hive, FileWithoutTheHeaderHoldsOnlyTheRoot)
{
    std::string hive = HiveWithKey(ShellFoldersSection, "\"Fonts\"=\"x\"\n");
    // Cuts the hive after its first line feed, so the key's section is still there in full. Only
    // the lost first line can explain that the key is not found.
    UseHive(hive.substr(hive.find('\n') + 1));
    HKEY key = nullptr;
    EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, ShellFoldersKey, 0, KEY_READ, &key),
              ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "", 0, KEY_READ, &key), ERROR_SUCCESS);
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
}

// Goes through the places for user.reg by changing the environment: the home folder, a prefix
// without a hive, and a prefix where user.reg is a folder.
TEST(Hive, WhereItIsLookedFor)
{
    std::string home = MakeTempDir();
    std::string wine = home + "/wine-home";
    ASSERT_EQ(mkdir(wine.c_str(), 0700), 0);
    ASSERT_EQ(mkdir((wine + "/.wine").c_str(), 0700), 0);
    WriteFile(wine + "/.wine/user.reg", HiveWithKey(ShellFoldersSection, "\"Fonts\"=\"x\"\n"));
    // Created before the first change to these three variables, and kept until the test ends.
    SavedEnvironment saved({"HOME", "PATH", "WINEPREFIX"});
    HKEY key = nullptr;

    unsetenv("WINEPREFIX");
    setenv("HOME", wine.c_str(), 1);
    setenv("PATH", home.c_str(), 1); // no Wine whose launcher picks another folder
    // Needed after each change of the environment, so that the next open looks for the file again
    // instead of going on with the hive it already has.
    WinregForgetHive();
    EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, ShellFoldersKey, 0, KEY_READ, &key), ERROR_SUCCESS)
        << "~/.wine/user.reg without WINEPREFIX";
    RegCloseKey(key);

    // HOME still leads to a good hive, so falling back to it would open the key and fail the test.
    setenv("WINEPREFIX", (home + "/missing").c_str(), 1);
    WinregForgetHive();
    EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, ShellFoldersKey, 0, KEY_READ, &key),
              ERROR_FILE_NOT_FOUND)
        << "WINEPREFIX wins, and a missing hive holds no key";

    std::string dirPrefix = MakeTempDir();
    // On Linux a folder can be opened for reading and only the read itself fails, so checking that
    // the open succeeded is not enough to know there is a hive.
    ASSERT_EQ(mkdir((dirPrefix + "/user.reg").c_str(), 0700), 0);
    setenv("WINEPREFIX", dirPrefix.c_str(), 1);
    WinregForgetHive();
    EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, ShellFoldersKey, 0, KEY_READ, &key),
              ERROR_FILE_NOT_FOUND)
        << "a hive that is a folder";
    EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "", 0, KEY_READ, &key), ERROR_SUCCESS)
        << "the root is always there";
    RegCloseKey(key);
}

} // namespace
