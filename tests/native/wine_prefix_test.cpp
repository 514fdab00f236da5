// Where the prefix lies, as Wine and Debian's launcher of it decide, for
// every way WINEPREFIX, HOME and the Wine on PATH can stand; and the
// program's refusal where Wine would refuse to start.
#include <climits>
#include <cstdlib>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "compat/wine_prefix/wine_prefix.h"
#include "test_support.h"

namespace
{

// A null value removes the variable, while "" leaves it set but empty. The rows depend on the
// difference: with plain wine, an empty WINEPREFIX is refused, but an unset one gives .wine below
// HOME.
void SetOrUnset(const char *name, const char *value)
{
    if (value)
        setenv(name, value, 1);
    else
        unsetenv(name);
}

// A folder for PATH holding the Wine commands named (separated by blanks),
// each an executable file; "-wine32" is one that may not be run.
std::string WineCommands(const std::string &dir, const char *names)
{
    mkdir(dir.c_str(), 0755);
    std::istringstream words(names);
    // Splitting on blanks means that "" runs the loop zero times, so the folder is made but holds
    // no command, as NoWineOnPath needs.
    for (std::string name; words >> name;) {
        // The dash is only a mark and is cut off before the file is written: "wine -wine32" makes
        // wine with mode 0755 and wine32 with mode 0644.
        bool executable = name[0] != '-';
        if (!executable)
            name.erase(0, 1);
        WriteFile(dir + "/" + name, "#!/bin/sh\n");
        // Set by chmod because the umask does not apply to it, so the execute bits are exactly
        // those the case asks for.
        chmod((dir + "/" + name).c_str(), executable ? 0755 : 0644);
    }
    return dir;
}

// Goes by the real user ID and not by HOME, so it still answers after the test has unset HOME. A
// user without a password entry gives "".
std::string PasswordHome()
{
    struct passwd *entry = getpwuid(getuid());
    return entry ? entry->pw_dir : "";
}

// In home and expected, @T@ stands for a folder of the case's own (HOME, and
// its parent of the commands) and @PW@ for the password entry's home;
// a null prefix or home is unset, a null expected a prefix refused.
struct PrefixCase {
    // Ends up in the test's name through PrintTo, so it must be unique in its suite and hold only
    // letters, digits and underscores.
    const char *name;
    const char *prefix;
    const char *home;
    const char *wineCommands; // beside each other on PATH
    const char *expected;
};

void PrintTo(const PrefixCase &c, std::ostream *os)
{
    *os << c.name;
}

class WinePrefixTest : public testing::TestWithParam<PrefixCase>
{
};

// Sets the three variables from the row, asks for the path of user.reg in this same process, and
// compares either the refusal or the whole path.
TEST_P(WinePrefixTest, UserRegLiesThere)
{
    const PrefixCase &c = GetParam();
    // Made before the first change, so that its destructor restores the variables on the early
    // return too.
    SavedEnvironment saved({"WINEPREFIX", "HOME", "PATH"});
    std::string dir = MakeTempDir();
    std::string home = c.home ? ReplaceAll(c.home, "@T@", dir) : "";
    SetOrUnset("WINEPREFIX", c.prefix);
    // Tests c.home again because the string home is "" for a null one, and passing that would set
    // HOME to empty instead of unsetting it.
    SetOrUnset("HOME", c.home ? home.c_str() : nullptr);
    // Replaces PATH entirely, so a Wine installed on the machine cannot sway the result. The first
    // folder is not created, so the commands are found only by a search that goes on to the
    // second.
    setenv("PATH", (dir + "/empty:" + WineCommands(dir + "/bin", c.wineCommands)).c_str(), 1);

    char path[PATH_MAX] = "";
    bool found = WinePrefixFile("user.reg", path, sizeof path);
    // Must return here: the comparison below builds a std::string from c.expected, which may not
    // be null.
    if (!c.expected) {
        EXPECT_FALSE(found) << path;
        return;
    }
    EXPECT_TRUE(found);
    EXPECT_EQ(path, ReplaceAll(ReplaceAll(c.expected, "@T@", dir), "@PW@", PasswordHome()));
}

const char PlainWine[] = "wine";
// The pair for which an unset prefix becomes .wine32. The rows below take away one condition at a
// time (wine64 added, wine32 not executable, wine absent) and each falls back to .wine.
const char DebianWine32[] = "wine wine32";

INSTANTIATE_TEST_SUITE_P(
    WinePrefix, WinePrefixTest,
    testing::Values(
        PrefixCase{"PrefixAsSet", "/srv/pfx", "@T@", PlainWine, "/srv/pfx/user.reg"},
        PrefixCase{"TrailingSlashesDropped", "/srv/pfx///", "@T@", PlainWine, "/srv/pfx/user.reg"},
        PrefixCase{"RootFolderAsPrefix", "/", "@T@", PlainWine, "/user.reg"},
        PrefixCase{"PrefixWinsOverWine32Launcher", "/srv/pfx", "@T@", DebianWine32,
                   "/srv/pfx/user.reg"},
        PrefixCase{"RelativePrefixRefused", "rel", "@T@", PlainWine, nullptr},
        PrefixCase{"DotPrefixRefused", "./rel", "@T@", DebianWine32, nullptr},
        PrefixCase{"EmptyPrefixRefused", "", "@T@", PlainWine, nullptr},
        PrefixCase{"EmptyPrefixIsUnsetToWine32Launcher", "", "@T@", DebianWine32,
                   "@T@/.wine32/user.reg"},
        PrefixCase{"HomeWine", nullptr, "@T@", PlainWine, "@T@/.wine/user.reg"},
        PrefixCase{"HomeTrailingSlashDropped", nullptr, "@T@/", PlainWine, "@T@/.wine/user.reg"},
        PrefixCase{"NoWineOnPath", nullptr, "@T@", "", "@T@/.wine/user.reg"},
        PrefixCase{"Wine32Launcher", nullptr, "@T@", DebianWine32, "@T@/.wine32/user.reg"},
        PrefixCase{"Wine64BesideWine32", nullptr, "@T@", "wine wine32 wine64",
                   "@T@/.wine/user.reg"},
        PrefixCase{"Wine32NotExecutable", nullptr, "@T@", "wine -wine32", "@T@/.wine/user.reg"},
        PrefixCase{"Wine32WithoutWine", nullptr, "@T@", "wine32", "@T@/.wine/user.reg"},
        PrefixCase{"RelativeHomeRefused", nullptr, "rel", PlainWine, nullptr},
        PrefixCase{"EmptyHomeRefused", nullptr, "", DebianWine32, nullptr},
        PrefixCase{"UnsetHomeIsPasswordEntrys", nullptr, nullptr, PlainWine,
                   "@PW@/.wine/user.reg"}),
    testing::PrintToStringParamName());

TEST(WinePrefix, TooLongForAPath)
{
    SavedEnvironment saved({"WINEPREFIX"});
    // The slash makes the path absolute, so its length is the only reason to refuse it: PATH_MAX +
    // 1 characters, before the file name is added, cannot fit in a buffer of PATH_MAX.
    setenv("WINEPREFIX", ("/" + std::string(PATH_MAX, 'x')).c_str(), 1);
    char path[PATH_MAX];
    EXPECT_FALSE(WinePrefixFile("user.reg", path, sizeof path));
    EXPECT_FALSE(WinePrefixUsable()) << "a prefix that no path can name";
}

// The program, run through env(1) so that the case sets its environment.
struct RefusalCase {
    const char *name;
    std::vector<std::string> environment; // env's arguments before the program
    std::vector<std::string> args;
    int exitStatus;
    // Compared in full, and also decides whether standard output must be empty or hold something.
    const char *err; // "" where the report comes
};

void PrintTo(const RefusalCase &c, std::ostream *os)
{
    *os << c.name;
}

class PrefixRefusalTest : public testing::TestWithParam<RefusalCase>
{
};

TEST_P(PrefixRefusalTest, OneLineAndStatus)
{
    const RefusalCase &c = GetParam();
    std::string dir = MakeTempDir();
    // env reads its options and assignments first, then the command and its arguments, so the
    // order of these insertions matters. RelativeHome becomes: -u WINEPREFIX HOME=rel
    // PATH=.../bin, then the program.
    std::vector<std::string> args = c.environment;
    args.push_back("PATH=" + WineCommands(dir + "/bin", PlainWine));
    args.emplace_back(SHELLFOLDERS_BINARY);
    args.insert(args.end(), c.args.begin(), c.args.end());
    // RunProgram sets WINEPREFIX to dir, but env changes it again before starting the program, so
    // each row's own setting or -u is what the program sees.
    ProcessResult run = RunProgram("/usr/bin/env", args, dir);
    EXPECT_EQ(run.exitStatus, c.exitStatus);
    EXPECT_EQ(run.err, c.err);
    if (*c.err)
        EXPECT_EQ(run.out, "") << "no report";
    else
        EXPECT_NE(run.out, "");
}

// ControlCharacters expects the escape byte to be printed as '?'. HomeWithoutPrefix has an
// absolute home, so it passes the check on the folder and fails only when user.reg is read.
INSTANTIATE_TEST_SUITE_P(
    Program, PrefixRefusalTest,
    testing::Values(
        RefusalCase{"RelativePrefix",
                    {"WINEPREFIX=rel"},
                    {},
                    1,
                    "shellfolders: invalid directory 'rel' in WINEPREFIX: not an absolute path\n"},
        RefusalCase{"RelativePrefixUnix",
                    {"WINEPREFIX=rel"},
                    {"--unix"},
                    1,
                    "shellfolders: invalid directory 'rel' in WINEPREFIX: not an absolute path\n"},
        RefusalCase{"EmptyPrefix",
                    {"WINEPREFIX="},
                    {},
                    1,
                    "shellfolders: invalid directory '' in WINEPREFIX: not an absolute path\n"},
        RefusalCase{"ControlCharacters",
                    {"WINEPREFIX=a\033[2Jb"},
                    {},
                    1,
                    "shellfolders: invalid directory 'a?[2Jb' in WINEPREFIX: not an absolute "
                    "path\n"},
        RefusalCase{"RelativeHome",
                    {"-u", "WINEPREFIX", "HOME=rel"},
                    {},
                    1,
                    "shellfolders: the home directory 'rel' is not an absolute path\n"},
        RefusalCase{"EmptyHome",
                    {"-u", "WINEPREFIX", "HOME="},
                    {"-u"},
                    1,
                    "shellfolders: the home directory '' is not an absolute path\n"},
        RefusalCase{"HelpAnyway", {"WINEPREFIX=rel"}, {"--help"}, 0, ""},
        RefusalCase{"HomeWithoutPrefix",
                    {"-u", "WINEPREFIX", "HOME=/nonexistent"},
                    {},
                    1,
                    "shellfolders: cannot read /nonexistent/.wine/user.reg: No such file or "
                    "directory\n"}),
    testing::PrintToStringParamName());

// winepath -u gives one slash after a prefix set with trailing ones.
TEST(WinePrefix, UnixPathsWithTrailingSlashes)
{
    std::string prefix = MakePrefix(FreshHive());
    ProcessResult run = RunProgram(SHELLFOLDERS_BINARY, {"--unix"}, prefix + "//");
    EXPECT_EQ(run.exitStatus, 0);
    // The expected text is built from the prefix without its slashes, so a slash carried over from
    // "//" into any reported path fails the comparison.
    EXPECT_EQ(run.out, ExpectedUnixReport("unix_without_dosdevices", prefix));
}

} // namespace
