// Registry links in user.reg, followed as Wine 8 follows them when it has
// loaded the file (each row measured under Wine first), as far as they stay
// in the file's own user's registry.
#include <cstdio>
#include <cstring>

#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "compat/winreg/hive_links.h"
#include "compat/winreg/winreg.h"
#include "compat/winreg/winreg_testing.h"
#include "test_support.h"

namespace
{

// The start of a target in this user's registry.
const char ThisUser[] = "\\Registry\\User\\S-1-5-21-0-0-0-1000\\";

// text as UTF-16 hex data, with more bytes after it.
std::string Utf16Hex(const std::string &text, const std::string &after = "")
{
    std::string hex;
    auto add = [&hex](unsigned char b) {
        char digits[4];
        std::snprintf(digits, sizeof digits, "%02x", b);
        hex += (hex.empty() ? "" : ",") + std::string(digits);
    };
    for (unsigned char c : text) {
        add(c);
        add(0);
    }
    for (unsigned char c : after)
        add(c);
    return hex;
}

// A section for key, as user.reg writes its name, holding lines.
std::string Section(const std::string &key, const std::string &lines)
{
    return "\n[" + key + "] 1\n" + lines;
}

// A section for key (as user.reg writes its name) that makes it a link to
// target, as Wine writes one; the #link line and the value's type may vary.
std::string Link(const std::string &key, const std::string &target,
                 const std::string &linkLine = "#link", const std::string &type = "hex(6)",
                 const std::string &after = "")
{
    return Section(key, linkLine + "\n\"SymbolicLinkValue\"=" + type + ":" +
                            Utf16Hex(target, after) + "\n");
}

std::string Folders()
{
    return ShellFoldersSection;
}

// A key holding Fonts.
std::string Holding(const std::string &key, const std::string &fonts)
{
    return Section(key, "\"Fonts\"=\"" + fonts + "\"\n");
}

// The usual target: Software\Target, its Fonts C:\target.
std::string Target()
{
    return Holding("Software\\\\Target", "C:\\\\target");
}

std::string ToTarget()
{
    return std::string(ThisUser) + "Software\\Target";
}

// Links Software\<name>0 to <name>(count - 1), each to the next, the last to last.
std::string Chain(const std::string &name, int count, const std::string &last)
{
    std::string hive;
    for (int i = 0; i < count; i++) {
        std::string next = i + 1 < count ? "Software\\" + name + std::to_string(i + 1) : last;
        hive += Link("Software\\\\" + name + std::to_string(i), ThisUser + next);
    }
    return hive;
}

// A chain of first links to Software\Middle\Sub, itself the first of a
// chain of then more links to the target: then + first deep in all.
std::string ChainInATarget(int first, int then)
{
    return Link(Folders(), ThisUser + std::string("Software\\A0")) +
           Chain("A", first - 1, "Software\\Middle\\Sub") +
           Link("Software\\\\Middle\\\\Sub", ThisUser + std::string("Software\\B0")) +
           Chain("B", then - 1, "Software\\Target") + Target();
}

struct LinkCase {
    const char *name;
    std::string hive;  // after the header
    LONG status;       // of opening Shell Folders
    const char *fonts; // its Fonts, or null for none
};

void PrintTo(const LinkCase &c, std::ostream *os)
{
    *os << c.name;
}

class LinkTest : public testing::TestWithParam<LinkCase>
{
};

TEST_P(LinkTest, ShellFolders)
{
    const LinkCase &c = GetParam();
    FontsRead read = ReadFonts(HiveHeader + c.hive);
    ASSERT_EQ(read.open, c.status);
    if (c.status == ERROR_SUCCESS) {
        EXPECT_EQ(read.query, c.fonts ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND);
        EXPECT_EQ(read.bytes, c.fonts ? std::string(c.fonts) + '\0' : "");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Targets, LinkTest,
    testing::Values(
        LinkCase{"ToAKeyOfThisUser", HiveUserLine + Link(Folders(), ToTarget()) + Target(),
                 ERROR_SUCCESS, "C:\\target"},
        LinkCase{"TargetWrittenBefore", HiveUserLine + Target() + Link(Folders(), ToTarget()),
                 ERROR_SUCCESS, "C:\\target"},
        LinkCase{"OnTheWay",
                 HiveUserLine +
                     Link("Software\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\Explorer",
                          ThisUser + std::string("Software\\Other")) +
                     Holding("Software\\\\Other\\\\Shell Folders", "C:\\\\other"),
                 ERROR_SUCCESS, "C:\\other"},
        LinkCase{"ItsOwnValuesHidden",
                 HiveUserLine + Link(Folders(), ToTarget()) + "\"Fonts\"=\"C:\\\\own\"\n" +
                     Target(),
                 ERROR_SUCCESS, "C:\\target"},
        LinkCase{"ToTheRoot",
                 HiveUserLine + Link(Folders(), "\\Registry\\User\\S-1-5-21-0-0-0-1000") +
                     Holding("", "C:\\\\root"),
                 ERROR_SUCCESS, "C:\\root"},
        LinkCase{"TargetMissing",
                 HiveUserLine + Link(Folders(), ThisUser + std::string("Software\\Nowhere")),
                 ERROR_FILE_NOT_FOUND, nullptr},
        // Wine finds these, outside user.reg: here they are no key.
        LinkCase{"ToTheMachine",
                 HiveUserLine + Link(Folders(),
                                     "\\Registry\\Machine\\Software\\Microsoft\\Windows\\"
                                     "CurrentVersion\\Explorer\\Shell Folders"),
                 ERROR_FILE_NOT_FOUND, nullptr},
        LinkCase{"ToAnotherUser",
                 HiveUserLine +
                     Link(Folders(), "\\Registry\\User\\S-1-5-21-1-2-3-4\\Software\\Target") +
                     Target(),
                 ERROR_FILE_NOT_FOUND, nullptr}),
    testing::PrintToStringParamName());

// How Wine reads the target: the value's bytes as UTF-16 text, whatever its
// type, "\Registry\" (in any case) and the components below the root.
INSTANTIATE_TEST_SUITE_P(
    TargetText, LinkTest,
    testing::Values(
        LinkCase{
            "OtherCaseAndDoubledSeparators",
            HiveUserLine +
                Link(Folders(), "\\REGISTRY\\user\\\\s-1-5-21-0-0-0-1000\\\\software\\TARGET\\") +
                Target(),
            ERROR_SUCCESS, "C:\\target"},
        LinkCase{"SeparatorAfterTheRoot",
                 HiveUserLine +
                     Link(Folders(), "\\Registry\\\\User\\S-1-5-21-0-0-0-1000\\Software\\Target") +
                     Target(),
                 ERROR_FILE_NOT_FOUND, nullptr},
        LinkCase{"NoRoot",
                 HiveUserLine + Link(Folders(), "\\Registry2\\User\\S-1-5-21-0-0-0-1000") +
                     Target(),
                 ERROR_FILE_NOT_FOUND, nullptr},
        LinkCase{"OfAnyHexType",
                 HiveUserLine + Link(Folders(), ToTarget(), "#link", "hex(1)") + Target(),
                 ERROR_SUCCESS, "C:\\target"},
        LinkCase{"WithAnOddByte",
                 HiveUserLine + Link(Folders(), ToTarget(), "#link", "hex(6)", "A") + Target(),
                 ERROR_SUCCESS, "C:\\target"},
        LinkCase{"WithItsZero",
                 HiveUserLine +
                     Link(Folders(), ToTarget(), "#link", "hex(6)", std::string(2, '\0')) +
                     Target(),
                 ERROR_FILE_NOT_FOUND, nullptr},
        // A zero is part of a name to Wine, and a key's name may hold one.
        LinkCase{"ToAKeyWithAZeroInItsName",
                 HiveUserLine +
                     Link(Folders(), ThisUser + std::string("Software\\Zero\0Name", 18)) +
                     Holding("Software\\\\Zero\\0Name", "C:\\\\zero") + Target(),
                 ERROR_SUCCESS, "C:\\zero"},
        LinkCase{
            "AsAString",
            HiveUserLine +
                Section(Folders(),
                        "#link\n\"SymbolicLinkValue\"=\"\\\\Registry\\\\User\\\\S-1-5-21-0-0-0-"
                        "1000\\\\Software\\\\Target\"\n") +
                Target(),
            ERROR_FILE_NOT_FOUND, nullptr},
        LinkCase{"BadHex",
                 HiveUserLine +
                     Section(Folders(), "#link\n\"SymbolicLinkValue\"=hex(6):" +
                                            Utf16Hex(ToTarget()) + ",zz\n") +
                     Target(),
                 ERROR_FILE_NOT_FOUND, nullptr},
        LinkCase{"ValueNameInOtherCase",
                 HiveUserLine +
                     Section(Folders(),
                             "#link\n\"symboliclinkVALUE\"=hex(6):" + Utf16Hex(ToTarget()) + "\n") +
                     Target(),
                 ERROR_SUCCESS, "C:\\target"},
        LinkCase{"LastTargetHolds",
                 HiveUserLine + Link(Folders(), ThisUser + std::string("Software\\Nowhere")) +
                     Link(Folders(), ToTarget()) + Target(),
                 ERROR_SUCCESS, "C:\\target"},
        LinkCase{"NoTarget",
                 HiveUserLine + Section(Folders(), "#link\n\"Fonts\"=\"C:\\\\own\"\n") + Target(),
                 ERROR_FILE_NOT_FOUND, nullptr}),
    testing::PrintToStringParamName());

// What makes a key a link: a line that begins "#link" (case as written) in
// any section of it.
INSTANTIATE_TEST_SUITE_P(
    LinkLine, LinkTest,
    testing::Values(
        LinkCase{"Indented", HiveUserLine + Link(Folders(), ToTarget(), " \t#link") + Target(),
                 ERROR_SUCCESS, "C:\\target"},
        LinkCase{"WithMoreText", HiveUserLine + Link(Folders(), ToTarget(), "#linked") + Target(),
                 ERROR_SUCCESS, "C:\\target"},
        LinkCase{"InOtherCase", HiveUserLine + Link(Folders(), ToTarget(), "#LINK") + Target(),
                 ERROR_SUCCESS, nullptr},
        LinkCase{"AfterTheTarget",
                 HiveUserLine + Link(Folders(), ToTarget(), "; no link yet") + "#link\n" + Target(),
                 ERROR_SUCCESS, "C:\\target"},
        LinkCase{"InAnotherSection",
                 HiveUserLine + Link(Folders(), ToTarget(), "; no link yet") + Target() +
                     Section(Folders(), "#link\n"),
                 ERROR_SUCCESS, "C:\\target"},
        // Wine then opens nothing at all; here the root is never a link.
        LinkCase{"OnTheRoot",
                 HiveUserLine + Link("", ToTarget()) +
                     Link(Folders(), "\\Registry\\User\\S-1-5-21-0-0-0-1000") +
                     Holding("", "C:\\\\root") + Target(),
                 ERROR_SUCCESS, "C:\\root"}),
    testing::PrintToStringParamName());

// Chains, loops and how deep Wine goes: 32 links, a link in a target's path
// counting one deeper than the link whose target it is.
INSTANTIATE_TEST_SUITE_P(
    Chains, LinkTest,
    testing::Values(
        LinkCase{"OfThree",
                 HiveUserLine + Link(Folders(), ThisUser + std::string("Software\\C0")) +
                     Chain("C", 2, "Software\\Target") + Target(),
                 ERROR_SUCCESS, "C:\\target"},
        LinkCase{"OfTheDeepest",
                 HiveUserLine + Link(Folders(), ThisUser + std::string("Software\\C0")) +
                     Chain("C", LinkDepthMax - 1, "Software\\Target") + Target(),
                 ERROR_SUCCESS, "C:\\target"},
        LinkCase{"OneTooDeep",
                 HiveUserLine + Link(Folders(), ThisUser + std::string("Software\\C0")) +
                     Chain("C", LinkDepthMax, "Software\\Target") + Target(),
                 ERROR_FILE_NOT_FOUND, nullptr},
        LinkCase{"DeepestThroughATarget", HiveUserLine + ChainInATarget(16, 16), ERROR_SUCCESS,
                 "C:\\target"},
        LinkCase{"OneTooDeepThroughATarget", HiveUserLine + ChainInATarget(16, 17),
                 ERROR_FILE_NOT_FOUND, nullptr},
        LinkCase{"Loop",
                 HiveUserLine + Link(Folders(), ThisUser + std::string("Software\\Loop")) +
                     Link("Software\\\\Loop", ThisUser + std::string(ShellFoldersKey)),
                 ERROR_FILE_NOT_FOUND, nullptr},
        LinkCase{"ToItself",
                 HiveUserLine + Link(Folders(), ThisUser + std::string(ShellFoldersKey)),
                 ERROR_FILE_NOT_FOUND, nullptr}),
    testing::PrintToStringParamName());

// Wine takes every user.reg as its own user's; here the user is the one the
// file's second line names, and Wine's own where it names none.
INSTANTIATE_TEST_SUITE_P(
    User, LinkTest,
    testing::Values(
        LinkCase{"NoUserLine", Link(Folders(), ToTarget()) + Target(), ERROR_SUCCESS, "C:\\target"},
        LinkCase{"AnotherUserNamed",
                 ";; All keys relative to REGISTRY\\\\User\\\\S-1-5-21-1-2-3-4\r\n" +
                     Link(Folders(), "\\Registry\\User\\S-1-5-21-1-2-3-4\\Software\\Target") +
                     Target(),
                 ERROR_SUCCESS, "C:\\target"},
        LinkCase{"WineUserWhereAnotherIsNamed",
                 ";; All keys relative to REGISTRY\\\\User\\\\S-1-5-21-1-2-3-4\n" +
                     Link(Folders(), ToTarget()) + Target(),
                 ERROR_FILE_NOT_FOUND, nullptr}),
    testing::PrintToStringParamName());

// A link met only by the pass that notes every link the file holds, the
// second of a chain: each of its lines read as the key's own would be.
std::string ThroughASecondLink(const std::string &second)
{
    return HiveUserLine + Link(Folders(), ThisUser + std::string("Software\\C0")) + second +
           Target();
}

INSTANTIATE_TEST_SUITE_P(
    Noted, LinkTest,
    testing::Values(
        LinkCase{"LinkLineAfterAValue",
                 ThroughASecondLink(Link("Software\\\\C0", ToTarget(), "\"Count\"=dword:1\n#link")),
                 ERROR_SUCCESS, "C:\\target"},
        LinkCase{"LinkLineAfterTheDefaultValue",
                 ThroughASecondLink(Link("Software\\\\C0", ToTarget(), "@=\"C:\\\\x\"\n#link")),
                 ERROR_SUCCESS, "C:\\target"},
        LinkCase{"HexGoingOnOverAValueLine",
                 ThroughASecondLink(Link("Software\\\\C0", ToTarget()) + "\"Blob\"=hex:01,\\\n\"" +
                                    "SymbolicLinkValue\"=hex(6):" +
                                    Utf16Hex(ThisUser + std::string("Software\\Nowhere")) + "\n"),
                 ERROR_SUCCESS, "C:\\target"},
        LinkCase{"LinkLineAfterHexGoingOn",
                 ThroughASecondLink(
                     Link("Software\\\\C0", ToTarget(),
                          "\"A\"=\"x\"\n\"Blob\"=hex:01,\\\n  02\n  \"B\"=dword:1\n#link")),
                 ERROR_SUCCESS, "C:\\target"},
        // C0's "#link" and its target in sections of their own, each line
        // the only one of its section that says anything of links.
        LinkCase{"LinkLineAloneInItsSection",
                 ThroughASecondLink(Section("Software\\\\C0", "\"SymbolicLinkValue\"=hex(6):" +
                                                                  Utf16Hex(ToTarget()) + "\n") +
                                    Section("Software\\\\C0", "\"A\"=\"x\"\n \t#link\n")),
                 ERROR_SUCCESS, "C:\\target"},
        LinkCase{"TargetNamedWithAnEscapeAloneInItsSection",
                 ThroughASecondLink(Section("Software\\\\C0", "#link\n") +
                                    Section("Software\\\\C0", "\"\\x53ymbolicLinkValue\"=hex(6):" +
                                                                  Utf16Hex(ToTarget()) + "\n")),
                 ERROR_SUCCESS, "C:\\target"},
        // Hex data going on to the "#link" line takes it: C0 is no link, and holds no Fonts.
        LinkCase{"LinkLineThatHexGoesOnTo",
                 ThroughASecondLink(Section("Software\\\\C0",
                                            "\"Blob\"=hex:01,\\\n#link\n\"" +
                                                std::string("SymbolicLinkValue\"=hex(6):") +
                                                Utf16Hex(ToTarget()) + "\n")),
                 ERROR_SUCCESS, nullptr},
        LinkCase{"NameWithAnEscapedBracket",
                 HiveUserLine + Link(Folders(), ThisUser + std::string("Software\\C]0")) +
                     Link("Software\\\\C\\]0", ToTarget()) + Target(),
                 ERROR_SUCCESS, "C:\\target"},
        // Its ']' escaped, the name never closes: no key is open for its lines.
        LinkCase{"NameThatNeverCloses",
                 HiveUserLine + Link(Folders(), ThisUser + std::string("Software\\C]")) +
                     "\n[Software\\\\C\\]\n#link\n\"SymbolicLinkValue\"=hex(6):" +
                     Utf16Hex(ToTarget()) + "\n" + Target(),
                 ERROR_FILE_NOT_FOUND, nullptr}),
    testing::PrintToStringParamName());

// A key opened below an open key that a link led to: below its target.
TEST(Link, OpenBelowAKeyALinkLedTo)
{
    UseHive(HiveHeader + std::string(HiveUserLine) +
            Link("Software\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\Explorer",
                 ThisUser + std::string("Software\\Other")) +
            Holding("Software\\\\Other\\\\Shell Folders", "C:\\\\other"));
    HKEY explorer = nullptr, folders = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER,
                            "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer", 0, KEY_READ,
                            &explorer),
              ERROR_SUCCESS);
    ASSERT_EQ(RegOpenKeyExA(explorer, "Shell Folders", 0, KEY_READ, &folders), ERROR_SUCCESS);
    char buffer[16] = "";
    DWORD size = sizeof buffer;
    EXPECT_EQ(RegQueryValueExA(folders, "Fonts", nullptr, nullptr, reinterpret_cast<BYTE *>(buffer),
                               &size),
              ERROR_SUCCESS);
    EXPECT_STREQ(buffer, "C:\\other");
    RegCloseKey(folders);
    RegCloseKey(explorer);
    EXPECT_EQ(WinregOpenKeyCount(), 0);
}

// However many links a path passes through, one open follows LinkFollowMax
// of them at most (Wine would go on): Software\K\x links to Software\K, so
// each "\x" of the path is one link more.
TEST(Link, AtMostSoManyForOneOpen)
{
    UseHive(HiveHeader + std::string(HiveUserLine) +
            Link("Software\\\\K\\\\x", ThisUser + std::string("Software\\K")) +
            "\n[Software\\\\K] 1\n\"Fonts\"=\"C:\\\\k\"\n");
    for (int links : {int{LinkFollowMax}, LinkFollowMax + 1}) {
        std::string path = "Software\\K";
        for (int i = 0; i < links; i++)
            path += "\\x";
        HKEY key = nullptr;
        EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key),
                  links <= LinkFollowMax ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND)
            << links << " links";
        if (key)
            RegCloseKey(key);
    }
}

// However long the chain, the links are noted in one pass over the hive:
// the open costs that pass, the one that finds the first link, and the one
// for the key the chain leads to.
TEST(Link, ChainCostsNoPassForEachLink)
{
    for (int links : {2, 8, int{LinkDepthMax}}) {
        FontsRead read = ReadFonts(HiveHeader + std::string(HiveUserLine) +
                                   Link(Folders(), ThisUser + std::string("Software\\C0")) +
                                   Chain("C", links - 1, "Software\\Target") + Target());
        EXPECT_EQ(read.open, ERROR_SUCCESS) << links << " links";
        EXPECT_EQ(read.bytes, std::string("C:\\target") + '\0') << links << " links";
        EXPECT_LE(WinregHivePasses(), 3) << links << " links";
        WinregForgetHive();
    }
}

} // namespace
