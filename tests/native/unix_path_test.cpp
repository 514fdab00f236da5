// UnixPathOf on a fixture prefix, one row for each rule of Windows and Wine
// that decides a path; each answer is what winepath -u gives on such a
// prefix (the differential tests check them against Wine itself).
#include <climits>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "test_support.h"
#include "unix_path/unix_path.h"

namespace
{

// What the fixture prefix holds beyond its drives.
enum Extra {
    Plain,
    Unc,   // dosdevices/unc, holding \\Server\Share\Sub
    Wow64, // C:\windows\syswow64, as a 64-bit prefix has it
};

struct UnixPathCase {
    const char *name;
    const char *windows;
    const char *expected; // @D@ stands for the prefix's dosdevices folder
    Extra extra = Plain;
    const char *folder = "outside"; // the current folder, below the prefix
};

void PrintTo(const UnixPathCase &c, std::ostream *os)
{
    *os << c.name;
}

void MakeFolders(const std::string &path)
{
    for (std::size_t at = path.find('/', 1); at != std::string::npos; at = path.find('/', at + 1))
        mkdir(path.substr(0, at).c_str(), 0755);
    EXPECT_EQ(mkdir(path.c_str(), 0755), 0) << path;
}

void MakeLink(const std::string &target, const std::string &link)
{
    EXPECT_EQ(symlink(target.c_str(), link.c_str()), 0) << link;
}

// C: as Wine makes it, E: a folder, F: a link to nothing, G: to a file, K:
// to itself, L: and Z: to the root, a serial port, and no D:.
class UnixPathTest : public testing::TestWithParam<UnixPathCase>
{
protected:
    void SetUp() override
    {
        prefix = MakeTempDir();
        dosdevices = prefix + "/dosdevices";
        MakeFolders(prefix + "/drive_c/users/Public/Documents");
        MakeFolders(prefix + "/drive_c/windows/Fonts");
        MakeFolders(prefix + "/drive_c/windows/system32/drivers/etc");
        MakeFolders(prefix + "/disk/Sub Dir/Inner");
        MakeFolders(prefix + "/disk/dot");
        MakeFolders(prefix + "/disk/half\xc3");
        MakeFolders(prefix + "/disk/dots..");
        MakeFolders(prefix + "/unc/Server/Share/Sub");
        MakeFolders(prefix + "/outside");
        WriteFile(prefix + "/disk/file.txt", "");
        WriteFile(prefix + "/serial", "");
        MakeFolders(dosdevices);
        MakeLink("../drive_c", dosdevices + "/c:");
        MakeLink(prefix + "/disk", dosdevices + "/e:");
        MakeLink(prefix + "/nowhere", dosdevices + "/f:");
        MakeLink(prefix + "/disk/file.txt", dosdevices + "/g:");
        MakeLink("k:", dosdevices + "/k:");
        MakeLink("/", dosdevices + "/l:");
        MakeLink("/", dosdevices + "/z:");
        MakeLink(prefix + "/serial", dosdevices + "/com1");
        if (GetParam().extra == Unc)
            MakeLink(prefix + "/unc", dosdevices + "/unc");
        if (GetParam().extra == Wow64)
            MakeFolders(prefix + "/drive_c/windows/syswow64");
        setenv("WINEPREFIX", prefix.c_str(), 1);
        ASSERT_TRUE(getcwd(here, sizeof here));
        ASSERT_EQ(chdir((prefix + "/" + GetParam().folder).c_str()), 0);
    }

    void TearDown() override
    {
        EXPECT_EQ(chdir(here), 0);
    }

    std::string prefix, dosdevices;
    char here[PATH_MAX] = "";
};

TEST_P(UnixPathTest, AsWinepath)
{
    const UnixPathCase &c = GetParam();
    char unixPath[PATH_MAX];
    UnixPathOf(c.windows, unixPath, sizeof unixPath);
    EXPECT_EQ(unixPath, ReplaceAll(c.expected, "@D@", dosdevices)) << "for " << c.windows;
}

INSTANTIATE_TEST_SUITE_P(
    UnixPath, UnixPathTest,
    testing::Values(
        // Found whatever the case, the rest as written.
        UnixPathCase{"CaseOfFolders", "c:\\USERS\\PUBLIC\\documents\\NEW",
                     "@D@/c:/users/Public/Documents/NEW"},
        UnixPathCase{"RootDrive", "Z:\\etc\\passwd", "/etc/passwd"},
        UnixPathCase{"DriveToNothing", "F:\\x", "@D@/f:/x"},
        UnixPathCase{"DriveToFile", "G:\\x", ""},   // a folder Wine cannot open
        UnixPathCase{"DriveToItself", "K:\\x", ""}, // nor one that loops
        UnixPathCase{"MissingDriveRoot", "D:\\", ""},
        UnixPathCase{"DriveNotALetter", "1:\\x", "@D@/1:/x"},
        UnixPathCase{"FolderNotUtf8", "E:\\HALF\xEF\xBF\xBD\\x", "@D@/e:/half\xc3/x"},
        // Made plain as Windows does: ".", "..", trailing dots and blanks.
        UnixPathCase{"Parents", "C:\\windows\\..\\users\\.\\Public\\", "@D@/c:/users/Public/"},
        UnixPathCase{"ThreeDots", "C:\\windows\\...\\....", "@D@/c:/windows//...."},
        UnixPathCase{"TrailingDotsOfFolder", "C:\\Program files..\\", "@D@/c:/Program files./"},
        UnixPathCase{"BlanksThenParent", "C:\\windows\\x  \\...\\..", "@D@/c:/windows/x"},
        UnixPathCase{"ControlBeforeForbidden", "C:\\\tx\\a\"b", ""},
        UnixPathCase{"ControlCharacter", "C:\\a\tb", "@D@/c://a\tb"},
        // \\?\ is taken as written, "unix" being the Linux root.
        UnixPathCase{"VerbatimDrive", "\\\\?\\C:", ""},
        UnixPathCase{"VerbatimParent", "\\\\?\\C:\\windows\\..\\x", "@D@/c:/windows/../x"},
        UnixPathCase{"VerbatimDot", "\\\\?\\E:\\dot.\\x", "@D@/e:/dot./x"},
        UnixPathCase{"VerbatimUnc", "\\\\?\\UNC\\Server\\Share\\Sub", "@D@/unc/Server/Share/Sub",
                     Unc},
        UnixPathCase{"VerbatimUnix", "\\\\?\\unix\\etc\\passwd", "/etc/passwd"},
        // \\.\ names a device; a path below one keeps the device root.
        UnixPathCase{"DevicePathUnc", "\\\\.\\UNC\\Server\\Share\\Sub", "@D@/unc/Server/Share/Sub",
                     Unc},
        UnixPathCase{"DevicePathPipe", "\\\\.\\pipe\\x", "@D@/l://./pipe/x"},
        UnixPathCase{"DevicePathParent", "\\\\.\\UNC\\Server\\..\\Server\\Share",
                     "@D@/unc/Server/Share", Unc},
        // A legacy device name as the last component, where its folder exists.
        UnixPathCase{"DeviceName", "C:\\windows\\COM1", "@D@/com1"},
        UnixPathCase{"DeviceNameExtension", "C:\\windows\\com1 .log", "@D@/com1"},
        UnixPathCase{"DeviceNameAux", "C:\\users\\aux.txt", "@D@/com1"},
        UnixPathCase{"DeviceWithoutEntry", "C:\\PRN", "@D@/c://PRN"},
        UnixPathCase{"DeviceInMissingFolder", "C:\\nonexist\\COM1", "@D@/c:/nonexist/COM1"},
        // UNC paths: below dosdevices/unc, else below the current drive's root.
        UnixPathCase{"UncWithoutUnc", "\\\\srv\\share\\x", "@D@/l://srv/share/x"},
        UnixPathCase{"UncWithUnc", "\\\\server\\share\\sub\\new", "@D@/unc/Server/Share/Sub/new",
                     Unc},
        UnixPathCase{"UncDoubledSeparator", "\\\\Server\\Share\\\\Sub", "@D@/unc/Server/Share//Sub",
                     Unc},
        UnixPathCase{"UncParentStaysOnShare", "\\\\Server\\Share\\..\\..\\Sub",
                     "@D@/unc/Server/Share/Sub", Unc},
        UnixPathCase{"UncNoServer", "\\\\\\", "@D@/unc/", Unc},
        UnixPathCase{"UncNoServerNoUnc", "\\\\", "@D@/l://"},
        // In a 64-bit prefix, as for the 32-bit program that winepath is there.
        UnixPathCase{"Wow64System32", "C:\\WINDOWS\\SYSTEM32\\x", "@D@/c:/windows/syswow64/x",
                     Wow64},
        UnixPathCase{"Wow64SharedFolder", "C:\\windows\\system32\\drivers\\etc\\hosts",
                     "@D@/c:/windows/system32/drivers/etc/hosts", Wow64},
        UnixPathCase{"Wow64SysNative", "C:\\windows\\sysnative\\x", "@D@/c:/windows/system32/x",
                     Wow64},
        UnixPathCase{"Wow64DeviceFolder", "C:\\windows\\sysnative\\COM1", "@D@/com1", Wow64},
        UnixPathCase{"System32In32BitPrefix", "C:\\windows\\system32\\x",
                     "@D@/c:/windows/system32/x"},
        // The current folder: for the root of the current drive, and for a
        // drive's own current folder.
        UnixPathCase{"UncInDriveFolder", "\\\\srv\\share", "@D@/e://srv/share", Plain,
                     "disk/Sub Dir"},
        UnixPathCase{"CurrentDriveFolder", "E:\\PRN", "@D@/e:/Sub Dir//PRN", Plain, "disk/Sub Dir"},
        UnixPathCase{"CurrentFolderNotPlain", "C:\\PRN", "@D@/c:/windows//PRN", Plain,
                     "disk/dots.."},
        // Shown as written: paths that depend on the current folder, hold a
        // reference, or use a short name.
        UnixPathCase{"Relative", "users\\Public", "users\\Public"},
        UnixPathCase{"Rooted", "\\users\\Public", "\\users\\Public"},
        UnixPathCase{"Reference", "C:\\x\\%TEMP%\\y", "C:\\x\\%TEMP%\\y"},
        UnixPathCase{"ShortName", "C:\\PROGRA~1\\x", "@D@/c:/PROGRA~1/x"}),
    testing::PrintToStringParamName());

} // namespace
