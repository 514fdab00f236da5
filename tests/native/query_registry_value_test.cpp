// QueryRegistryValue's contract, on small hives.
#include <cstring>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "compat/winreg/winreg_testing.h"
#include "registry/query_registry_value.h"
#include "test_support.h"

namespace
{

// None of the expected data in the table contains this byte, so a byte that still holds it after a
// call was not written by the reader.
const BYTE Untouched = 0xCC;

struct ReadCase {
    const char *name;
    std::string valueLines; // the key's section
    const char *valueName;
    DWORD bufferSize;
    bool result;
    std::string stored; // what the buffer must begin with, when result is true
};

void PrintTo(const ReadCase &c, std::ostream *os)
{
    *os << c.name;
}

class ReadTest : public testing::TestWithParam<ReadCase>
{
};

TEST_P(ReadTest, AnswersAndStores)
{
    const ReadCase &c = GetParam();
    UseHive(HiveWithKey(ShellFoldersSection, c.valueLines));
    // Twice the largest size in the table, so that the bytes past the size the reader is told can
    // be checked. A new row needs a bufferSize and a stored length below 512, or the checks read
    // outside the array.
    BYTE buffer[512];
    std::memset(buffer, Untouched, sizeof buffer);

    EXPECT_EQ(
        QueryRegistryValue(HKEY_CURRENT_USER, ShellFoldersKey, c.valueName, buffer, c.bufferSize),
        c.result);
    EXPECT_EQ(WinregOpenKeyCount(), 0) << "the key must be released on every path";
    // On failure only the bytes past bufferSize are checked; what lies within it is left open.
    if (c.result) {
        EXPECT_EQ(std::string(reinterpret_cast<char *>(buffer), c.stored.size()), c.stored);
        // For the exact fit this index is 256, the first byte outside the given size; for the
        // DWORD it is 4, well inside it.
        EXPECT_EQ(buffer[c.stored.size()], Untouched) << "wrote past the data";
    }
    for (DWORD i = c.bufferSize; i < sizeof buffer; i++)
        ASSERT_EQ(buffer[i], Untouched) << "wrote past the buffer's size at " << i;
}

// The terminator counts towards the size: 255 letters and a zero make 256 and fit, 256 letters
// need 257 and fail. Binary data has none, so four bytes fill a buffer of 4. A string built from a
// literal ends before its zero, which is why the terminators are added apart.
INSTANTIATE_TEST_SUITE_P(
    Reader, ReadTest,
    testing::Values(
        ReadCase{"ExactFitStoredWhole", "\"Fit\"=\"" + std::string(255, 'a') + "\"\n", "Fit", 256,
                 true, std::string(255, 'a') + std::string(1, '\0')},
        ReadCase{"OneByteTooLong", "\"Long\"=\"" + std::string(256, 'a') + "\"\n", "Long", 256,
                 false, ""},
        ReadCase{"LoneTerminator", "\"Empty\"=\"\"\n", "Empty", 256, true, std::string(1, '\0')},
        ReadCase{"DwordIsFourBytes", "\"Dw\"=dword:12345678\n", "Dw", 256, true,
                 "\x78\x56\x34\x12"},
        ReadCase{"ExpandableUnexpanded", "\"Exp\"=str(2):\"%SystemRoot%\\\\x\"\n", "Exp", 256, true,
                 std::string("%SystemRoot%\\x") + '\0'},
        ReadCase{"AbsentValue", "\"Other\"=\"x\"\n", "Fonts", 256, false, ""},
        ReadCase{"BinaryFillingTheBuffer", "\"Bin\"=hex:61,62,63,64\n", "Bin", 4, true, "abcd"}),
    testing::PrintToStringParamName());

TEST(Reader, FailedOpenLeavesBufferUntouched)
{
    // Fonts exists here, but under another key, so the failure can only come from the missing
    // Shell Folders key and not from a missing value.
    UseHive(HiveWithKey("Software\\\\Elsewhere", "\"Fonts\"=\"C:\\\\windows\\\\Fonts\"\n"));
    BYTE buffer[256];
    std::memset(buffer, Untouched, sizeof buffer);
    EXPECT_FALSE(
        QueryRegistryValue(HKEY_CURRENT_USER, ShellFoldersKey, "Fonts", buffer, sizeof buffer));
    for (BYTE b : buffer)
        ASSERT_EQ(b, Untouched);
    EXPECT_EQ(WinregOpenKeyCount(), 0);
}

TEST(Reader, TwoCallsAgree)
{
    UseHive(HiveWithKey(ShellFoldersSection, "\"Fonts\"=\"C:\\\\windows\\\\Fonts\"\n"));
    // Both start as zeros because the memcmp below covers all 256 bytes, including those after the
    // short path that the reader leaves alone.
    BYTE first[256] = {}, second[256] = {};
    EXPECT_TRUE(
        QueryRegistryValue(HKEY_CURRENT_USER, ShellFoldersKey, "Fonts", first, sizeof first));
    EXPECT_TRUE(
        QueryRegistryValue(HKEY_CURRENT_USER, ShellFoldersKey, "Fonts", second, sizeof second));
    EXPECT_STREQ(reinterpret_cast<char *>(first), "C:\\windows\\Fonts");
    EXPECT_EQ(std::memcmp(first, second, sizeof first), 0);
}

TEST(Reader, ManyAbsentValuesLeaveNoHandleOpen)
{
    UseHive(HiveWithKey(ShellFoldersSection, "\"Fonts\"=\"C:\\\\windows\\\\Fonts\"\n"));
    BYTE buffer[256];
    // ASSERT stops at the first wrong answer, which would otherwise be reported up to 10000 times.
    for (int i = 0; i < 10000; i++)
        ASSERT_FALSE(QueryRegistryValue(HKEY_CURRENT_USER, ShellFoldersKey, "Absent", buffer,
                                        sizeof buffer));
    EXPECT_EQ(WinregOpenKeyCount(), 0);
    // Had handles leaked, the stand-in's table would be full and this would fail.
    EXPECT_TRUE(
        QueryRegistryValue(HKEY_CURRENT_USER, ShellFoldersKey, "Fonts", buffer, sizeof buffer));
}

TEST(Reader, AsksForNoWriteRights)
{
    UseHive(HiveWithKey(ShellFoldersSection, "\"Fonts\"=\"C:\\\\windows\\\\Fonts\"\n"));
    BYTE buffer[256];
    // The mask checked below has to come from a read that worked, so the test ends here if this
    // one fails.
    ASSERT_TRUE(
        QueryRegistryValue(HKEY_CURRENT_USER, ShellFoldersKey, "Fonts", buffer, sizeof buffer));
    const REGSAM writeRights =
        KEY_SET_VALUE | KEY_CREATE_SUB_KEY | KEY_CREATE_LINK | DELETE | WRITE_DAC | WRITE_OWNER;
    EXPECT_EQ(WinregLastAccessMask() & writeRights, 0u);
    EXPECT_EQ(WinregLastAccessMask() & KEY_QUERY_VALUE, static_cast<REGSAM>(KEY_QUERY_VALUE));
}

} // namespace
