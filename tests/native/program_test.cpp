// The native program as a whole, run as a process on fixture prefixes.
#include <cerrno>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "test_support.h"

namespace
{

struct ReportCase {
    // Serves twice: as the test's suffix and as the name of the expected report that the output is
    // compared with. Renaming a case therefore means renaming its expected report too.
    const char *name;
    std::string dropLinesStartingWith; // taken out of the fresh prefix's hive; "" for none
    std::vector<std::string> args;
};

// GoogleTest finds this overload through the argument's type, and PrintToStringParamName builds
// the test's name from what it prints. A case's name must therefore be unique in its suite and
// hold only letters, digits and underscores.
void PrintTo(const ReportCase &c, std::ostream *os)
{
    *os << c.name;
}

// Copies text line by line, leaving out the lines that begin with start. A kept line keeps its own
// newline, so the rest of the hive stays byte for byte as it was.
std::string WithoutLines(const std::string &text, const std::string &start)
{
    // An empty start would match at the beginning of every line and leave nothing of the text.
    if (start.empty())
        return text;
    std::string kept;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = text.find('\n', at);
        // end is one past the newline, so the next round begins on a fresh line. A last line
        // without a newline ends at the text's end, which also ends the loop.
        end = end == std::string::npos ? text.size() : end + 1;
        // compare stops at the end of the text, so a last line shorter than start counts as
        // different and is kept.
        if (text.compare(at, start.size(), start) != 0)
            kept.append(text, at, end - at);
        at = end;
    }
    return kept;
}

class ReportTest : public testing::TestWithParam<ReportCase>
{
};

TEST_P(ReportTest, WholeReport)
{
    const ReportCase &c = GetParam();
    std::string prefix = MakePrefix(WithoutLines(FreshHive(), c.dropLinesStartingWith));
    ProcessResult run = RunProgram(SHELLFOLDERS_BINARY, c.args, prefix);
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(run.out, ExpectedReport(c.name));
    EXPECT_EQ(run.err, "");
}

// For key_absent the key's header line alone is taken out. Its value lines stay in the hive and
// must not be reported as if the key were still there. For value_absent the key stays and one of
// its values goes.
INSTANTIATE_TEST_SUITE_P(
    Program, ReportTest,
    testing::Values(
        ReportCase{"fresh_prefix", "", {}},
        ReportCase{
            "key_absent",
            "[Software\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\Explorer\\\\Shell Folders]",
            {}},
        ReportCase{"value_absent", "\"NetHood\"", {}}),
    testing::PrintToStringParamName());

// Standard output that takes nothing. A reader that has gone is no failure;
// any other write that fails is told in one line, with status 1, whatever
// was being written; a command line's mistake writes nothing, so it stays 2.
struct WriteCase {
    const char *name;
    std::vector<std::string> args;
    // Where the program's standard output leads: a device that is full, a descriptor that is
    // closed, or a pipe whose reader has gone.
    Stdout stdoutTo;
    int exitStatus;
    std::string err;
};

void PrintTo(const WriteCase &c, std::ostream *os)
{
    *os << c.name;
}

class FailedWriteTest : public testing::TestWithParam<WriteCase>
{
};

TEST_P(FailedWriteTest, StatusAndMessage)
{
    const WriteCase &c = GetParam();
    ProcessResult run =
        RunProgram(SHELLFOLDERS_BINARY, c.args, MakePrefix(FreshHive()), c.stdoutTo);
    // Writing to a pipe without a reader raises SIGPIPE, which by default kills the process. The
    // program has to end by itself, so a death by signal is checked apart from the exit status.
    EXPECT_EQ(run.signal, 0);
    EXPECT_EQ(run.exitStatus, c.exitStatus);
    EXPECT_EQ(run.err, c.err);
}

// The words after the last colon are the system's texts for ENOSPC and EBADF, so these two
// constants also check that the error of the failed write reaches the message unchanged.
const char DiskFull[] = "shellfolders: write error: No space left on device\n";
const char NoStdout[] = "shellfolders: write error: Bad file descriptor\n";

// The same outputs are sent to several broken destinations, because the report, the help, the
// version and a single folder must all notice a failed write. With a closed pipe the expected
// status is 0 and standard error stays empty.
INSTANTIATE_TEST_SUITE_P(
    Program, FailedWriteTest,
    testing::Values(
        WriteCase{"ReportToFullDevice", {}, Stdout::FullDevice, 1, DiskFull},
        WriteCase{"HelpToFullDevice", {"--help"}, Stdout::FullDevice, 1, DiskFull},
        WriteCase{"VersionToFullDevice", {"--version"}, Stdout::FullDevice, 1, DiskFull},
        WriteCase{"UnixToFullDevice", {"-u"}, Stdout::FullDevice, 1, DiskFull},
        WriteCase{"FolderToFullDevice", {"Personal"}, Stdout::FullDevice, 1, DiskFull},
        WriteCase{"UnsetFolderToFullDevice", {"NetHood", "-u"}, Stdout::FullDevice, 1, DiskFull},
        WriteCase{"ReportToClosedStdout", {}, Stdout::Closed, 1, NoStdout},
        WriteCase{"HelpToClosedStdout", {"--help"}, Stdout::Closed, 1, NoStdout},
        WriteCase{"FolderToClosedStdout", {"Fonts"}, Stdout::Closed, 1, NoStdout},
        WriteCase{"ReportToClosedPipe", {}, Stdout::ClosedPipe, 0, ""},
        WriteCase{"UnixToClosedPipe", {"--unix"}, Stdout::ClosedPipe, 0, ""},
        WriteCase{"HelpToClosedPipe", {"--help"}, Stdout::ClosedPipe, 0, ""},
        WriteCase{"FolderToClosedPipe", {"Personal"}, Stdout::ClosedPipe, 0, ""},
        WriteCase{"MistakeToFullDevice",
                  {"--bogus"},
                  Stdout::FullDevice,
                  2,
                  "shellfolders: unrecognized option '--bogus'; try 'shellfolders "
                  "--help' for more information\n"}),
    testing::PrintToStringParamName());

// Hives no Wine would write: read as far as they make sense, and the report
// is still written whole; where Wine's answer is known, it is the report.
struct BadHiveCase {
    const char *name;
    std::string hive;
    // Null where the exact output is not laid down; the test then checks the report's shape
    // instead of its text.
    const char *report; // the expected report, or null
};

void PrintTo(const BadHiveCase &c, std::ostream *os)
{
    *os << c.name;
}

class BadHiveTest : public testing::TestWithParam<BadHiveCase>
{
};

TEST_P(BadHiveTest, ReportIsStillWhole)
{
    const BadHiveCase &c = GetParam();
    ProcessResult run = RunProgram(SHELLFOLDERS_BINARY, {}, MakePrefix(c.hive));
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(run.err, "");
    // With a named report the whole output is compared and the test is done. The checks below are
    // for the cases without one.
    if (c.report) {
        EXPECT_EQ(run.out, ExpectedReport(c.report));
        return;
    }
    // The heading does not depend on the hive, so it can be borrowed from another expected report.
    // It is cut just after its marker line: the marker has 12 characters and its newline is the
    // 13th.
    std::string heading = ExpectedReport("key_absent");
    heading.resize(heading.find("-= Output =-\n") + 13);
    EXPECT_EQ(run.out.substr(0, heading.size()), heading);
    // The number of lines is the same whatever the paths are, since a folder without a path still
    // gets its line. A lost line, or a newline let through from a broken value, would change the
    // count.
    std::size_t lines = 0;
    for (char ch : run.out)
        lines += ch == '\n';
    EXPECT_EQ(lines, 21u);
    // This is the label of the table's last row, so finding it shows that the report went on to
    // the end of the table.
    EXPECT_NE(run.out.find("\nStart-Menu autostart: \t"), std::string::npos);
    EXPECT_EQ(run.out.back(), '\n');
}

// The first line that makes a file a registry to Wine, so that the rest is parsed.
std::string Headed(const std::string &body)
{
    return HiveHeader + body;
}

// The four backslashes of the literal are two in the hive, where a doubled backslash stands for
// one separator in the key's path.
std::string KeyLine()
{
    return "[Software\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\Explorer\\\\Shell Folders] 1\n";
}

// The fresh prefix's hive with another first line, or none.
std::string FirstLineAs(const std::string &line)
{
    std::string hive = FreshHive();
    // The replacement has to bring its own newline. With an empty one the old first line vanishes
    // and the hive begins at its second line; with one that starts with a newline the header moves
    // down to the second line.
    return line + hive.substr(hive.find('\n') + 1);
}

// Turns each newline into a carriage return and a newline, the header's included, so the header
// must be recognised with that ending too.
std::string WithCrLf(const std::string &text)
{
    std::string out;
    for (char ch : text)
        out += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
    return out;
}

// The fresh prefix's hive with each line after the first changed by edit.
template <typename Edit>
std::string EachLine(Edit edit)
{
    // The first line is copied as it is. A changed header would make the whole file count as no
    // registry, and the edit of the other lines would go untested.
    std::string hive = FreshHive(), out;
    std::size_t at = hive.find('\n') + 1;
    out.assign(hive, 0, at);
    while (at < hive.size()) {
        std::size_t end = hive.find('\n', at);
        // edit is given the line together with its newline, if it has one, and has to hand the
        // newline back, or two lines would run together.
        end = end == std::string::npos ? hive.size() : end + 1;
        out += edit(hive.substr(at, end - at));
        at = end;
    }
    return out;
}

// Puts a blank and a tab before the line. As an edit for EachLine it reaches key lines, value
// lines and blank lines alike.
std::string Indented(const std::string &line)
{
    return " \t" + line;
}

// Key lines with every separator doubled, and one more at each end.
std::string DoubledSeparators(const std::string &line)
{
    // Value lines go back untouched: doubling the backslashes in a path would change the value
    // itself and not just the spelling of the key.
    if (line.empty() || line[0] != '[')
        return line;
    // The loop starts at 1 because the opening bracket is written here, followed by the extra
    // leading separator. In the hive's text, [a\\b] becomes [\\a\\\\b\\].
    std::string out = "[\\\\";
    for (std::size_t i = 1; i < line.size(); i++) {
        // A separator is two characters in the hive. Both are replaced by four at once, and the
        // extra step over the second one keeps it from being copied again.
        if (line.compare(i, 2, "\\\\") == 0) {
            out += "\\\\\\\\";
            i++;
            continue;
        }
        // The extra separator at the end has to go in before the closing bracket is copied.
        if (line[i] == ']')
            out += "\\\\";
        out += line[i];
    }
    return out;
}

INSTANTIATE_TEST_SUITE_P(
    Program, BadHiveTest,
    testing::Values(
        BadHiveCase{"Empty", "", "key_absent"},
        BadHiveCase{"NoHeader", FirstLineAs(""), "key_absent"},
        BadHiveCase{"Version1", FirstLineAs("WINE REGISTRY Version 1\n"), "key_absent"},
        BadHiveCase{"HeaderInLowerCase", FirstLineAs("wine registry version 2\n"), "key_absent"},
        BadHiveCase{"SpaceAfterHeader", FirstLineAs("WINE REGISTRY Version 2 \n"), "key_absent"},
        BadHiveCase{"TextAfterHeader", FirstLineAs("WINE REGISTRY Version 23\n"), "key_absent"},
        BadHiveCase{"HeaderAfterBlankLine", FirstLineAs("\nWINE REGISTRY Version 2\n"),
                    "key_absent"},
        BadHiveCase{"CrLfLineEnds", WithCrLf(FreshHive()), "fresh_prefix"},
        BadHiveCase{"Truncated", FreshHive().substr(0, FreshHive().find("\"Fonts\"") + 12),
                    nullptr},
        BadHiveCase{"NulBytes",
                    Headed(std::string(4096, '\0') + KeyLine() + std::string(100, '\0')), nullptr},
        BadHiveCase{"Binary",
                    Headed(std::string("\x7f"
                                       "ELF\x02\x01\x01\0[\xff\xfe\\x\\",
                                       14) +
                           KeyLine() + "\"Fonts\"=\xff\xfe\n"),
                    nullptr},
        BadHiveCase{"OverlongLines",
                    Headed(KeyLine() + "\"Fonts\"=\"" + std::string(3 << 20, 'a') + "\"\n" +
                           "\"Cache\"=hex:" + std::string(200000, ',') + "\n[" +
                           std::string(100000, '\\') + "\n"),
                    nullptr},
        BadHiveCase{"BadEscapes",
                    Headed(KeyLine() + "\"Fonts\"=\"\\x\\xzz\\777\\\"\n\"Cache\"="
                                       "\"\\\n\"Recent\"=\"\\xd800\\xdc00\\xdfff\"\n"),
                    nullptr},
        BadHiveCase{"UnterminatedQuotes",
                    Headed(KeyLine() + "\"Fonts\n\"Cache\"=\"abc\n[Software\\\\Micro"), nullptr},
        BadHiveCase{"UnclosedSection",
                    Headed("[Software\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\Explorer"
                           "\\\\Shell Folders\n\"Fonts\"=\"x\"\n"),
                    nullptr},
        BadHiveCase{"ContinuationAtEnd", Headed(KeyLine() + "\"Fonts\"=hex(1):41,00,\\"), nullptr},
        BadHiveCase{"IndentedLines", EachLine(Indented), "fresh_prefix"},
        BadHiveCase{"DoubledSeparators", EachLine(DoubledSeparators), "fresh_prefix"},
        // An unclosed string, then another key's line: that key's value is not ours.
        BadHiveCase{"UnclosedStringBeforeAnotherKey",
                    Headed(KeyLine() + "\"Fonts\"=\"C:\\\\windows\\\\Fon\n[Software\\\\Other] 1\n" +
                           "\"Fonts\"=\"C:\\\\from\\\\another\\\\key\"\n"),
                    "key_absent"}),
    testing::PrintToStringParamName());

// A user.reg that is a link to a hive is read through it.
struct OddHiveCase {
    const char *name;
    // Called with a prefix folder that exists already and holds no user.reg yet.
    void (*make)(const std::string &prefix); // puts the odd user.reg in the prefix
    const char *report;
};

void PrintTo(const OddHiveCase &c, std::ostream *os)
{
    *os << c.name;
}

// Records a failure and lets the test go on. The system call has to be the last thing the argument
// does, since errno is read here, after the call has returned.
void Expect(bool ok, const char *what)
{
    if (!ok)
        ADD_FAILURE() << what << ": " << std::strerror(errno);
}

void MakeFifo(const std::string &prefix)
{
    // Nothing opens the pipe's other end for writing, so an ordinary blocking open for reading
    // would wait for ever.
    Expect(mkfifo((prefix + "/user.reg").c_str(), 0600) == 0, "mkfifo");
}

// Bound by its name relative to the prefix, which a long checkout path
// cannot push past the socket address's 108 bytes.
void MakeSocket(const std::string &prefix)
{
    // Keeps the present working directory as a descriptor, so that the way back does not depend on
    // its path.
    int here = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // Zeroed first, so that the rest of sun_path after the short name holds no stray bytes when
    // the whole structure is handed to bind.
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, "user.reg");
    // chdir moves the whole test process, not just this function. The relative name in the address
    // is resolved from there, so bind has to come after it.
    Expect(here >= 0 && fd >= 0 && chdir(prefix.c_str()) == 0, "socket");
    Expect(bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0, "bind");
    // Without the way back, later tests would run with the prefix as their working directory, and
    // relative paths would lead elsewhere.
    Expect(fchdir(here) == 0, "fchdir");
    // Closing the descriptor does not remove the name that bind made: the socket's entry stays in
    // the prefix for the program to find.
    close(fd);
    close(here);
}

void MakeFolder(const std::string &prefix)
{
    Expect(mkdir((prefix + "/user.reg").c_str(), 0700) == 0, "mkdir");
}

void MakeLink(const std::string &prefix, const std::string &target)
{
    // The target is stored as text and need not exist. A relative one is resolved from the link's
    // own folder, so "hive.reg" means the file of that name in the prefix.
    Expect(symlink(target.c_str(), (prefix + "/user.reg").c_str()) == 0, "symlink");
}

void MakeLinkToFifo(const std::string &prefix)
{
    // The pipe lies under another name and user.reg leads to it, so a check that looks at the link
    // itself and not at its target would miss it.
    Expect(mkfifo((prefix + "/pipe").c_str(), 0600) == 0, "mkfifo");
    MakeLink(prefix, "pipe");
}

void MakeLinkToHive(const std::string &prefix)
{
    // The hive gets another name, so that user.reg reaches it through the link alone.
    WriteFile(prefix + "/hive.reg", FreshHive());
    MakeLink(prefix, "hive.reg");
}

class OddHiveTest : public testing::TestWithParam<OddHiveCase>
{
};

TEST_P(OddHiveTest, ReportComesAtOnce)
{
    const OddHiveCase &c = GetParam();
    // The folder starts without a user.reg, which make then puts there in its own way; an ordinary
    // file of that name would make symlink fail.
    std::string prefix = MakeTempDir();
    c.make(prefix);
    ProcessResult run = RunProgram(SHELLFOLDERS_BINARY, {}, prefix);
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(run.out, ExpectedReport(c.report));
    EXPECT_EQ(run.err, "");
}

INSTANTIATE_TEST_SUITE_P(Program, OddHiveTest,
                         testing::Values(OddHiveCase{"LinkToRegularFile", MakeLinkToHive,
                                                     "fresh_prefix"}),
                         testing::PrintToStringParamName());

// A prefix that is refused, or whose registry cannot be read: one line on
// standard error, status 1 and nothing on standard output, for the report,
// --unix and a folder alike; a user.reg that is no regular file is never
// waited on. The prefix lies below a folder of the test's.
struct UnreadableCase {
    const char *name;
    // Relative to the test's own folder. With "file/pfx" the prefix lies below something that make
    // creates as a plain file.
    const char *prefixBelow;
    // False where the prefix itself is to be missing or to be a file: a folder made beforehand
    // would stand in the way.
    bool prefixIsFolder;                     // made before make runs
    void (*make)(const std::string &prefix); // what lies there
    const char *err;    // @PREFIX@ stands for the prefix; null: why the hive cannot be read
    bool asAnotherUser; // root would read it
};

void PrintTo(const UnreadableCase &c, std::ostream *os)
{
    *os << c.name;
}

void MakeDir(const std::string &path)
{
    Expect(mkdir(path.c_str(), 0700) == 0, "mkdir");
}

// A hive that only its owner may read, for a test that runs the program as
// another user.
void MakeLockedHive(const std::string &prefix)
{
    // The hive is written before its mode is taken away, because mode 0 leaves no write permission
    // either, not even for the owner.
    WriteFile(prefix + "/user.reg", FreshHive());
    Expect(chmod((prefix + "/user.reg").c_str(), 0) == 0, "chmod");
}

// A hive that its owner may not reach, nor list the prefix.
void MakeLockedPrefix(const std::string &prefix)
{
    WriteFile(prefix + "/user.reg", FreshHive());
    // Without the search permission on the prefix, opening user.reg by its full path fails,
    // although the hive's own mode is left alone. The test has to give the permission back
    // afterwards.
    Expect(chmod(prefix.c_str(), 0) == 0, "chmod");
}

// Root reads any file: it runs the program as another user of a user
// namespace of its own (mapped to its files' owner, whose mode bits then
// hold), or says why it cannot.
bool RunsAsAnotherUser(std::vector<std::string> *command, std::string *why)
{
    // Any other user is held by the mode bits already, so the command stays as it is.
    if (geteuid() != 0)
        return true;
    const char Unshare[] = "/usr/bin/unshare";
    // Inside the new namespace the program runs as user 1, which is mapped to the caller outside.
    // It still owns the files, but has lost root's power to pass over their modes.
    std::vector<std::string> as = {"--user", "--map-user=1", "--map-group=1"};
    if (access(Unshare, X_OK) != 0) {
        *why = "root reads any file, and unshare(1) is not installed to be another user";
        return false;
    }
    // An installed unshare is not enough, since the system may forbid user namespaces. A trial run
    // of /bin/true with the same options finds that out before the real command is changed.
    if (RunProgram(Unshare, {as[0], as[1], as[2], "/bin/true"}, "").exitStatus != 0) {
        *why = "root reads any file, and no user namespace here to be another user in";
        return false;
    }
    // Both insertions go to the front, so the options go in first and the tool's path last. The
    // command then reads /usr/bin/unshare --user --map-user=1 --map-group=1 and the program. When
    // the function returns false, the command is unchanged.
    command->insert(command->begin(), as.begin(), as.end());
    command->insert(command->begin(), Unshare);
    return true;
}

class UnreadableTest : public testing::TestWithParam<UnreadableCase>
{
};

TEST_P(UnreadableTest, OneLineAndNothingElse)
{
    const UnreadableCase &c = GetParam();
    std::string prefix = MakeTempDir() + "/" + c.prefixBelow;
    std::vector<std::string> command = {SHELLFOLDERS_BINARY};
    std::string why;
    // The question is put just for the cases that depend on file modes. A skip leaves the test
    // here, before anything is made in the folder.
    if (c.asAnotherUser && !RunsAsAnotherUser(&command, &why))
        GTEST_SKIP() << why;
    // The folder has to be there before make runs, because make may put a hive in it or take away
    // its permissions.
    if (c.prefixIsFolder)
        MakeDir(prefix);
    c.make(prefix);
    // The same refusal is expected for the report, for --unix, for a folder and for a folder with
    // --unix, so no form of the command may write anything before the registry has been read.
    for (const std::vector<std::string> &args :
         {std::vector<std::string>{}, {"-u"}, {"Personal"}, {"Fonts", "--unix"}}) {
        // command[0] is what gets started. Whatever follows it, unshare's options and the
        // program's path when run as root, has to come before the program's own arguments.
        std::vector<std::string> full(command.begin() + 1, command.end());
        full.insert(full.end(), args.begin(), args.end());
        ProcessResult run = RunProgram(command[0], full, prefix);
        EXPECT_EQ(run.exitStatus, 1) << args.size() << " arguments";
        std::string cannotRead = "shellfolders: cannot read " + prefix + "/user.reg: ";
        // A case without a fixed message accepts any reason after the common beginning, but still
        // just one line: the first newline has to be the last character.
        if (c.err)
            EXPECT_EQ(run.err, ReplaceAll(c.err, "@PREFIX@", prefix))
                << args.size() << " arguments";
        else
            EXPECT_TRUE(run.err.compare(0, cannotRead.size(), cannotRead) == 0 &&
                        run.err.find('\n') == run.err.size() - 1)
                << run.err;
        EXPECT_EQ(run.out, "") << args.size() << " arguments";
    }
    // A prefix with mode 0 could not be emptied. Where the prefix does not exist the call fails,
    // and its result is not looked at.
    chmod(prefix.c_str(), 0700); // so that the folder can be taken away
}

const char CannotUse[] = "shellfolders: cannot use directory @PREFIX@: Not a directory\n";
// A missing prefix, a missing hive and a link to nothing share this message, since opening the
// hive fails in the same way for all three.
const char NoHive[] = "shellfolders: cannot read @PREFIX@/user.reg: No such file or directory\n";
// This reason is the program's own wording and no system error text: such a file may well open
// without an error, and it is its kind that is refused.
const char NotRegular[] = "shellfolders: cannot read @PREFIX@/user.reg: not a regular file\n";

// The lambda of PrefixBelowAFile cuts the path at its last slash, so that "file" becomes a plain
// file and "file/pfx" cannot exist. The link to /dev/zero stands for a file that opens at once but
// has no end, so reading until the end would not stop. A socket cannot be opened as a file at all,
// which is why its message gives the system's reason. The last two cases depend on mode bits and
// are the ones that ask for another user.
INSTANTIATE_TEST_SUITE_P(
    Program, UnreadableTest,
    testing::Values(
        UnreadableCase{"PrefixIsAFile", "pfx", false,
                       [](const std::string &p) { WriteFile(p, FreshHive()); }, CannotUse, false},
        UnreadableCase{"PrefixBelowAFile", "file/pfx", false,
                       [](const std::string &p) { WriteFile(p.substr(0, p.rfind('/')), ""); },
                       CannotUse, false},
        UnreadableCase{"PrefixMissing", "pfx", false, [](const std::string &) {}, NoHive, false},
        UnreadableCase{"HiveMissing", "pfx", true, [](const std::string &) {}, NoHive, false},
        UnreadableCase{"HiveIsADanglingLink", "pfx", true,
                       [](const std::string &p) { MakeLink(p, "missing.reg"); }, NoHive, false},
        UnreadableCase{"HiveIsAFolder", "pfx", true, MakeFolder,
                       "shellfolders: cannot read @PREFIX@/user.reg: Is a directory\n", false},
        UnreadableCase{"HiveIsASocket", "pfx", true, MakeSocket,
                       "shellfolders: cannot read @PREFIX@/user.reg: No such device or address\n",
                       false},
        UnreadableCase{"HiveIsANamedPipe", "pfx", true, MakeFifo, NotRegular, false},
        UnreadableCase{"HiveIsALinkToNamedPipe", "pfx", true, MakeLinkToFifo, NotRegular, false},
        UnreadableCase{"HiveIsALinkToZeroDevice", "pfx", true,
                       [](const std::string &p) { MakeLink(p, "/dev/zero"); }, NotRegular, false},
        // Not a regular file, or not to be opened without a controlling terminal.
        UnreadableCase{"HiveIsALinkToTerminal", "pfx", true,
                       [](const std::string &p) { MakeLink(p, "/dev/tty"); }, nullptr, false},
        UnreadableCase{"HiveNotReadable", "pfx", true, MakeLockedHive,
                       "shellfolders: cannot read @PREFIX@/user.reg: Permission denied\n", true},
        UnreadableCase{"PrefixNotSearchable", "pfx", true, MakeLockedPrefix,
                       "shellfolders: cannot read @PREFIX@/user.reg: Permission denied\n", true}),
    testing::PrintToStringParamName());

// The command line: which stream gets what, and the exit status. A report
// is named by its expected file; "--unix" rows run on a prefix without
// dosdevices, where every path is kept as written below it.
struct OptionCase {
    const char *name;
    std::vector<std::string> args;
    int exitStatus;
    std::string out; // an expected report's name, "usage", "version", or "" for nothing
    std::string err;
};

void PrintTo(const OptionCase &c, std::ostream *os)
{
    *os << c.name;
}

const char UsageStart[] = "Usage: shellfolders [OPTION]... [FOLDER]...\n";

// Every folder's value name and label, as the program takes them.
const char *const FolderNames[] = {
    "AppData",
    "Application Data",
    "Cache",
    "Internet Cache",
    "Cookies",
    "Desktop",
    "Favorites",
    "Fonts",
    "History",
    "Internet History",
    "NetHood",
    "Network Neighbourhood",
    "Personal",
    "My Documents",
    "SendTo",
    "Send To",
    "Start Menu",
    "Recent",
    "Recent Documents",
    "Programs",
    "Start-Menu programs",
    "Startup",
    "Start-Menu autostart",
    "Documents",
    "RoamingAppData",
    "InternetCache",
    "StartMenu",
};

// Puts the common beginning and the pointer to --help around the part that differs from case to
// case, so that the whole of standard error can be compared.
std::string Mistake(const std::string &what)
{
    return "shellfolders: " + what + "; try 'shellfolders --help' for more information\n";
}

class OptionTest : public testing::TestWithParam<OptionCase>
{
};

TEST_P(OptionTest, StreamsAndExitStatus)
{
    const OptionCase &c = GetParam();
    std::string prefix = MakePrefix(FreshHive());
    ProcessResult run = RunProgram(SHELLFOLDERS_BINARY, c.args, prefix);
    EXPECT_EQ(run.exitStatus, c.exitStatus);
    EXPECT_EQ(run.err, c.err);
    // The words "usage" and "version" choose a check of form; any other text that is not empty
    // names an expected report. An empty one requires that standard output stays empty, as it must
    // after a mistake.
    if (c.out.empty()) {
        EXPECT_EQ(run.out, "");
    } else if (c.out == "version") {
        // GNU's form: the version last on the first line (the commit inside
        // it, between releases), then the copyright and the licence.
        EXPECT_TRUE(testing::internal::RE::FullMatch(
            run.out, testing::internal::RE("shellfolders [0-9]+\\.[0-9]+\\.[0-9]+"
                                           "(\\+([0-9]+|unknown)(\\.g[0-9a-f]{7}(\\.dirty)?)?)?\n"
                                           "Copyright [^\n]+\n"
                                           "License [^\n]+\n"
                                           "This is free software[^\n]+\n"
                                           "There is NO WARRANTY[^\n]+\n")))
            << run.out;
    } else if (c.out == "usage") {
        // sizeof counts the literal's terminator, hence the 1 taken off. The comparison covers the
        // first line with its newline.
        EXPECT_EQ(run.out.substr(0, sizeof UsageStart - 1), UsageStart);
        for (const char *status : {"\nExit status:\n", "\n 0  ", "\n 1  ", "\n 2  "})
            EXPECT_NE(run.out.find(status), std::string::npos) << "--help lacks " << status;
        EXPECT_NE(run.out.find("--unix"), std::string::npos);
        // The two blanks in front keep "Cache" from being found inside "Internet Cache", where a
        // single blank stands before it. The blank or newline behind keeps a name from matching
        // the beginning of a longer word.
        for (const char *name : FolderNames) {
            std::string field = "  " + std::string(name);
            EXPECT_TRUE(run.out.find(field + " ") != std::string::npos ||
                        run.out.find(field + "\n") != std::string::npos)
                << "--help does not list " << name;
        }
    } else {
        // The plain report is compared this way too, not just the ones with Unix paths, where the
        // test's own prefix shows up in the text.
        EXPECT_EQ(run.out, ExpectedUnixReport(c.out, prefix));
    }
}

// Options are taken from left to right and the first one that settles the run wins: --help before
// --bogus gives the usage, --bogus before --help is a mistake. Folder names are looked up later,
// so Bogus before --help still gives the usage. In -unix the u is a valid option and the n is the
// first that is not, so n is named. An abbreviation is reported by its full name, and control
// characters in a message are shown as question marks.
INSTANTIATE_TEST_SUITE_P(
    Program, OptionTest,
    testing::Values(
        OptionCase{"Help", {"--help"}, 0, "usage", ""},
        OptionCase{"HelpAbbreviated", {"--he"}, 0, "usage", ""},
        OptionCase{"HelpAbbreviatedToOneLetter", {"--h"}, 0, "usage", ""},
        OptionCase{"HelpBeforeMistakes", {"--help", "--bogus", "x"}, 0, "usage", ""},
        OptionCase{"HelpAfterFolder", {"Bogus", "--help"}, 0, "usage", ""},
        OptionCase{"Version", {"--version"}, 0, "version", ""},
        OptionCase{"VersionAbbreviated", {"--vers"}, 0, "version", ""},
        OptionCase{"VersionAfterUnix", {"-u", "--version"}, 0, "version", ""},
        OptionCase{"NoOptions", {}, 0, "fresh_prefix", ""},
        OptionCase{"DashDashAlone", {"--"}, 0, "fresh_prefix", ""},
        OptionCase{"Unix", {"--unix"}, 0, "unix_without_dosdevices", ""},
        OptionCase{"UnixShort", {"-u"}, 0, "unix_without_dosdevices", ""},
        OptionCase{"UnixAbbreviated", {"--un"}, 0, "unix_without_dosdevices", ""},
        OptionCase{"UnixRepeated", {"-u", "--unix", "-uu", "--"}, 0, "unix_without_dosdevices", ""},
        OptionCase{"UnknownOption", {"--bogus"}, 2, "", Mistake("unrecognized option '--bogus'")},
        OptionCase{"UnknownOptionWithValue",
                   {"--bogus=x"},
                   2,
                   "",
                   Mistake("unrecognized option '--bogus=x'")},
        OptionCase{"UnknownShortOption", {"-ux"}, 2, "", Mistake("invalid option -- 'x'")},
        OptionCase{"LongOptionWithOneDash", {"-unix"}, 2, "", Mistake("invalid option -- 'n'")},
        OptionCase{"OptionWithValue",
                   {"--unix=x"},
                   2,
                   "",
                   Mistake("option '--unix' doesn't allow an argument")},
        OptionCase{"AbbreviationWithValue",
                   {"--he=x"},
                   2,
                   "",
                   Mistake("option '--help' doesn't allow an argument")},
        OptionCase{"VersionWithValue",
                   {"--version="},
                   2,
                   "",
                   Mistake("option '--version' doesn't allow an argument")},
        OptionCase{"MistakeBeforeHelp",
                   {"--bogus", "--help"},
                   2,
                   "",
                   Mistake("unrecognized option '--bogus'")},
        OptionCase{
            "ControlCharacters", {"--a\nb\tc"}, 2, "", Mistake("unrecognized option '--a?b?c'")},
        OptionCase{"ShortControlCharacter", {"-\x1b"}, 2, "", Mistake("invalid option -- '?'")},
        OptionCase{"UnknownFolder",
                   {"-u", "two words"},
                   2,
                   "",
                   Mistake("unknown folder name 'two words'")},
        OptionCase{"UnknownFolderAfterKnownOnes",
                   {"Personal", "Fonts", "Fonts:"},
                   2,
                   "",
                   Mistake("unknown folder name 'Fonts:'")},
        OptionCase{"FolderOfTheKeyNotInTheReport",
                   {"My Music"},
                   2,
                   "",
                   Mistake("unknown folder name 'My Music'")},
        OptionCase{"EmptyFolderName", {""}, 2, "", Mistake("unknown folder name ''")},
        OptionCase{"FolderNameWithControlCharacter",
                   {"Fonts\n"},
                   2,
                   "",
                   Mistake("unknown folder name 'Fonts?'")},
        OptionCase{"WindowsOption", {"/?"}, 2, "", Mistake("unknown folder name '/?'")},
        OptionCase{"DashAlone", {"-"}, 2, "", Mistake("unknown folder name '-'")},
        OptionCase{"OptionAfterDashDash",
                   {"--", "--help"},
                   2,
                   "",
                   Mistake("unknown folder name '--help'")}),
    testing::PrintToStringParamName());

// Folders named on the command line: each path alone on a line, in the order
// given; a folder that is not set gives an empty line and status 1. The hive
// is the fresh prefix's with one text replaced; "--unix" rows run on a prefix
// without dosdevices.
struct FolderCase {
    const char *name;
    std::vector<std::string> args;
    // The text to look for and what takes its place, both as written in the hive, with doubled
    // backslashes.
    std::string hiveText, hiveTextAs; // replaced in the fresh hive; "" for none
    int exitStatus;
    // The whole of standard output, one line for each folder asked for, including the empty line
    // of a folder that is not set.
    std::string out; // @PREFIX@ and @USER@ stand for the prefix and its user
};

void PrintTo(const FolderCase &c, std::ostream *os)
{
    *os << c.name;
}

class FolderTest : public testing::TestWithParam<FolderCase>
{
};

TEST_P(FolderTest, PathsAlone)
{
    const FolderCase &c = GetParam();
    std::string hive = FreshHive();
    // An empty text means that the hive is used as it is; there is nothing to search for or
    // replace.
    if (!c.hiveText.empty()) {
        // If the fixture changed and no longer held the text, the replacement would do nothing and
        // the case would run on an ordinary hive. This check makes that visible.
        EXPECT_NE(hive.find(c.hiveText), std::string::npos) << c.hiveText;
        hive = ReplaceAll(hive, c.hiveText, c.hiveTextAs);
    }
    std::string prefix = MakePrefix(hive);
    ProcessResult run = RunProgram(SHELLFOLDERS_BINARY, c.args, prefix);
    EXPECT_EQ(run.exitStatus, c.exitStatus);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, ReplaceAll(ReplaceAll(c.out, "@PREFIX@", prefix), "@USER@", "tester"));
}

const char Documents[] = "C:\\users\\@USER@\\Documents\n";
// Without a dosdevices folder there are no links to follow, so the path is a plain rewriting: the
// drive becomes c: in lower case below dosdevices, and the backslashes become slashes.
const char UnixDocuments[] = "@PREFIX@/dosdevices/c:/users/@USER@/Documents\n";
const char FontsValue[] = "\"Fonts\"=\"C:\\\\windows\\\\Fonts\"";
// The newline belongs to the text, so replacing it with nothing takes out the whole line and
// leaves no blank one behind.
const char NetHoodValue[] = "\"NetHood\"=\"C:\\\\users\\\\tester\\\\AppData\\\\Roaming\\\\Microsoft"
                            "\\\\Windows\\\\Network Shortcuts\"\n";
const char RoamingPath[] = "C:\\users\\@USER@\\AppData\\Roaming\n";
const char CachePath[] = "C:\\users\\@USER@\\AppData\\Local\\Microsoft\\Windows\\INetCache\n";
const char UnixStartMenu[] =
    "@PREFIX@/dosdevices/c:/users/@USER@/AppData/Roaming/Microsoft/Windows/Start Menu\n";
// The last part is spelt as in the hive's path, StartUp, and not as in the value's name, Startup:
// the path is printed as it was read.
const char StartupPath[] =
    "C:\\users\\@USER@\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu\\Programs\\StartUp\n";

INSTANTIATE_TEST_SUITE_P(
    Program, FolderTest,
    testing::Values(
        FolderCase{"ValueName", {"Personal"}, "", "", 0, Documents},
        FolderCase{"Label", {"My Documents"}, "", "", 0, Documents},
        FolderCase{"ValueNameInLowerCase", {"personal"}, "", "", 0, Documents},
        FolderCase{"LabelInUpperCase", {"MY DOCUMENTS"}, "", "", 0, Documents},
        FolderCase{"LabelWithHyphenInMixedCase", {"sTART-mENU AutoStart"}, "", "", 0, StartupPath},
        FolderCase{"ValueNameAsWineWritesIt", {"StartUp"}, "", "", 0, StartupPath},
        FolderCase{"ValueNameWithSpace",
                   {"start menu"},
                   "",
                   "",
                   0,
                   "C:\\users\\@USER@\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu\n"},
        FolderCase{"SeveralInTheOrderGiven",
                   {"Fonts", "AppData", "Send To"},
                   "",
                   "",
                   0,
                   "C:\\windows\\Fonts\nC:\\users\\@USER@\\AppData\\Roaming\n"
                   "C:\\users\\@USER@\\AppData\\Roaming\\Microsoft\\Windows\\SendTo\n"},
        FolderCase{
            "OneTwice", {"Fonts", "FONTS"}, "", "", 0, "C:\\windows\\Fonts\nC:\\windows\\Fonts\n"},
        FolderCase{"AfterDashDash", {"--", "Personal"}, "", "", 0, Documents},
        FolderCase{"KnownFolderName", {"Documents"}, "", "", 0, Documents},
        FolderCase{"KnownFolderNameInLowerCase", {"documents"}, "", "", 0, Documents},
        FolderCase{"KnownFolderNameOfAppData", {"ROAMINGAPPDATA"}, "", "", 0, RoamingPath},
        FolderCase{"KnownFolderNameOfCache", {"internetCache"}, "", "", 0, CachePath},
        FolderCase{"KnownFolderNameOfStartMenu", {"-u", "startmenu"}, "", "", 0, UnixStartMenu},
        FolderCase{"Unix", {"-u", "Personal"}, "", "", 0, UnixDocuments},
        FolderCase{"UnixAfterTheFolder", {"My Documents", "--unix"}, "", "", 0, UnixDocuments},
        FolderCase{"UnixSeveral",
                   {"--un", "fonts", "personal"},
                   "",
                   "",
                   0,
                   "@PREFIX@/dosdevices/c:/windows/Fonts\n" + std::string(UnixDocuments)},
        FolderCase{"AbsentValueAmongOthers",
                   {"Fonts", "NetHood", "Personal"},
                   NetHoodValue,
                   "",
                   1,
                   "C:\\windows\\Fonts\n\n" + std::string(Documents)},
        FolderCase{
            "AbsentValueAsUnixPath", {"-u", "Network Neighbourhood"}, NetHoodValue, "", 1, "\n"},
        FolderCase{"EmptyValue", {"Fonts"}, FontsValue, "\"Fonts\"=\"\"", 1, "\n"},
        FolderCase{"ValueTooLong",
                   {"Fonts", "Personal"},
                   FontsValue,
                   "\"Fonts\"=\"C:\\\\" + std::string(253, 'a') + "\"",
                   1,
                   "\n" + std::string(Documents)},
        FolderCase{"LongestValue",
                   {"Fonts"},
                   FontsValue,
                   "\"Fonts\"=\"C:\\\\" + std::string(252, 'a') + "\"",
                   0,
                   "C:\\" + std::string(252, 'a') + "\n"},
        FolderCase{
            "KeyAbsent",
            {"AppData", "Startup"},
            "[Software\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\Explorer\\\\Shell Folders]",
            "[Software\\\\Elsewhere]",
            1,
            "\n\n"}),
    testing::PrintToStringParamName());

// --unix where dosdevices is missing, cannot be read or loops: the report is
// still whole, and a path that cannot be followed shows empty.
struct DosdevicesCase {
    const char *name;
    // Gets the path of dosdevices itself, which does not exist yet, so that it may become a
    // folder, a link or nothing.
    void (*make)(const std::string &dosdevices);
    const char *report;
    // False where the case rests on a folder's mode, which does not hold root back; the test is
    // then skipped for root.
    bool asRootToo; // root reads any folder
};

void PrintTo(const DosdevicesCase &c, std::ostream *os)
{
    *os << c.name;
}

class DosdevicesTest : public testing::TestWithParam<DosdevicesCase>
{
};

TEST_P(DosdevicesTest, UnixReportIsStillWhole)
{
    const DosdevicesCase &c = GetParam();
    if (!c.asRootToo && geteuid() == 0)
        GTEST_SKIP() << "root reads a folder whatever its mode";
    std::string prefix = MakePrefix(FreshHive());
    c.make(prefix + "/dosdevices");
    ProcessResult run = RunProgram(SHELLFOLDERS_BINARY, {"--unix"}, prefix);
    // Gives back the permissions before the results are checked, so that the folder can be removed
    // whatever they are. For a missing or looping dosdevices the call fails, and its result is not
    // used.
    chmod((prefix + "/dosdevices").c_str(), 0755);
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, ExpectedUnixReport(c.report, prefix));
}

// With dosdevices missing, the paths are kept as written below it. Where it is there but cannot be
// followed, every path comes out empty, which is the same text as for a hive without the key. The
// status is 0 all the same, unlike that of a folder asked for by name.
INSTANTIATE_TEST_SUITE_P(
    Program, DosdevicesTest,
    testing::Values(
        DosdevicesCase{"Missing", [](const std::string &) {}, "unix_without_dosdevices", true},
        DosdevicesCase{"LinkLoop",
                       [](const std::string &d) { EXPECT_EQ(symlink("dosdevices", d.c_str()), 0); },
                       "key_absent", true},
        DosdevicesCase{"DriveLinkLoop",
                       [](const std::string &d) {
                           EXPECT_EQ(mkdir(d.c_str(), 0755), 0);
                           // The link names itself: its relative target is resolved inside
                           // dosdevices, so following it comes back to the same link until the
                           // system gives up.
                           EXPECT_EQ(symlink("c:", (d + "/c:").c_str()), 0);
                       },
                       "key_absent", true},
        DosdevicesCase{"Unreadable",
                       [](const std::string &d) {
                           EXPECT_EQ(mkdir(d.c_str(), 0755), 0);
                           // The link is a good one, leading from dosdevices to drive_c beside it,
                           // so that the folder's mode is the one thing that stops the program.
                           EXPECT_EQ(symlink("../drive_c", (d + "/c:").c_str()), 0);
                           // This has to come last, since no link could be made in the folder once
                           // its permissions are gone.
                           EXPECT_EQ(chmod(d.c_str(), 0), 0);
                       },
                       "key_absent", false}),
    testing::PrintToStringParamName());

} // namespace
