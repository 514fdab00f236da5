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

struct UnixPathCase {
    const char *name;
    const char *windows;
    const char *expected; // @D@ stands for the prefix's dosdevices folder
    bool withUnc;         // dosdevices/unc holds \\Server\Share\Sub
    bool inDriveE;        // the current folder is E:\Sub Dir, not outside the drives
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
        MakeFolders(prefix + "/disk/Sub Dir/Inner");
        MakeFolders(prefix + "/disk/dot");
        MakeFolders(prefix + "/disk/half\xc3");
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
        if (GetParam().withUnc)
            MakeLink(prefix + "/unc", dosdevices + "/unc");
        setenv("WINEPREFIX", prefix.c_str(), 1);
        ASSERT_TRUE(getcwd(here, sizeof here));
        std::string folder = GetParam().inDriveE ? prefix + "/disk/Sub Dir" : prefix + "/outside";
        ASSERT_EQ(chdir(folder.c_str()), 0);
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
                     "@D@/c:/users/Public/Documents/NEW", false, false},
        UnixPathCase{"RootDrive", "Z:\\etc\\passwd", "/etc/passwd", false, false},
        UnixPathCase{"DriveToNothing", "F:\\x", "@D@/f:/x", false, false},
        UnixPathCase{"DriveToFile", "G:\\x", "", false, false},
        UnixPathCase{"DriveToItself", "K:\\x", "", false, false},
        UnixPathCase{"MissingDriveRoot", "D:\\", "", false, false},
        UnixPathCase{"FolderNotUtf8", "E:\\HALF\xEF\xBF\xBD\\x", "@D@/e:/half\xc3/x", false, false},
        // Made plain as Windows does: ".", "..", trailing dots and blanks.
        UnixPathCase{"Parents", "C:\\windows\\..\\users\\.\\Public\\", "@D@/c:/users/Public/",
                     false, false},
        UnixPathCase{"ThreeDots", "C:\\windows\\...\\....", "@D@/c:/windows//....", false, false},
        UnixPathCase{"TrailingDotsOfFolder", "C:\\Program files..\\", "@D@/c:/Program files./",
                     false, false},
        UnixPathCase{"BlanksThenParent", "C:\\windows\\x  \\...\\..", "@D@/c:/windows/x", false,
                     false},
        UnixPathCase{"ControlBeforeForbidden", "C:\\\tx\\a\"b", "", false, false},
        UnixPathCase{"ControlCharacter", "C:\\a\tb", "@D@/c://a\tb", false, false},
        // \\?\ is taken as written, "unix" being the Linux root.
        UnixPathCase{"VerbatimDrive", "\\\\?\\C:", "", false, false},
        UnixPathCase{"VerbatimParent", "\\\\?\\C:\\windows\\..\\x", "@D@/c:/windows/../x", false,
                     false},
        UnixPathCase{"VerbatimDot", "\\\\?\\E:\\dot.\\x", "@D@/e:/dot./x", false, false},
        UnixPathCase{"VerbatimUnc", "\\\\?\\UNC\\Server\\Share\\Sub", "@D@/unc/Server/Share/Sub",
                     true, false},
        UnixPathCase{"VerbatimUnix", "\\\\?\\unix\\etc\\passwd", "/etc/passwd", false, false},
        // \\.\ names a device; a path below one keeps the device root.
        UnixPathCase{"DevicePathUnc", "\\\\.\\UNC\\Server\\Share\\Sub", "@D@/unc/Server/Share/Sub",
                     true, false},
        UnixPathCase{"DevicePathPipe", "\\\\.\\pipe\\x", "@D@/l://./pipe/x", false, false},
        UnixPathCase{"DevicePathParent", "\\\\.\\UNC\\Server\\..\\Server\\Share",
                     "@D@/unc/Server/Share", true, false},
        // A legacy device name as the last component, where its folder exists.
        UnixPathCase{"DeviceName", "C:\\windows\\COM1", "@D@/com1", false, false},
        UnixPathCase{"DeviceNameExtension", "C:\\windows\\com1 .log", "@D@/com1", false, false},
        UnixPathCase{"DeviceNameAux", "C:\\users\\aux.txt", "@D@/com1", false, false},
        UnixPathCase{"DeviceWithoutEntry", "C:\\PRN", "@D@/c://PRN", false, false},
        UnixPathCase{"DeviceInMissingFolder", "C:\\nonexist\\COM1", "@D@/c:/nonexist/COM1", false,
                     false},
        // UNC paths: below dosdevices/unc, else below the current drive's root.
        UnixPathCase{"UncWithoutUnc", "\\\\srv\\share\\x", "@D@/l://srv/share/x", false, false},
        UnixPathCase{"UncWithUnc", "\\\\server\\share\\sub\\new", "@D@/unc/Server/Share/Sub/new",
                     true, false},
        UnixPathCase{"UncDoubledSeparator", "\\\\Server\\Share\\\\Sub", "@D@/unc/Server/Share//Sub",
                     true, false},
        UnixPathCase{"UncParentStaysOnShare", "\\\\Server\\Share\\..\\..\\Sub",
                     "@D@/unc/Server/Share/Sub", true, false},
        UnixPathCase{"UncNoServer", "\\\\\\", "@D@/unc/", true, false},
        UnixPathCase{"UncNoServerNoUnc", "\\\\", "@D@/l://", false, false},
        // The current folder: for the root of the current drive, and for a
        // drive's own current folder.
        UnixPathCase{"UncInDriveFolder", "\\\\srv\\share", "@D@/e://srv/share", false, true},
        UnixPathCase{"CurrentDriveFolder", "E:\\PRN", "@D@/e:/Sub Dir//PRN", false, true},
        // Shown as written: paths that depend on the current folder, hold a
        // reference, or use a short name.
        UnixPathCase{"Relative", "users\\Public", "users\\Public", false, false},
        UnixPathCase{"Rooted", "\\users\\Public", "\\users\\Public", false, false},
        UnixPathCase{"Reference", "C:\\x\\%TEMP%\\y", "C:\\x\\%TEMP%\\y", false, false},
        UnixPathCase{"ShortName", "C:\\PROGRA~1\\x", "@D@/c:/PROGRA~1/x", false, false}),
    testing::PrintToStringParamName());

} // namespace
