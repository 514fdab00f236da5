/*
 * Sets up what the native tests run against and collects what they observe. Hive text becomes
 * user.reg in a new temporary folder, and WINEPREFIX carries that folder to the registry calls of
 * this process or to a spawned program. A spawned program's output goes to files in another such
 * folder, read back once it has ended. The helpers share two things: the list of folders to remove
 * at exit, and the process environment, which SavedEnvironment can put back. Failed set-up steps
 * are recorded as test failures without throwing, so callers still get a value back.
 */
#include "test_support.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <utility>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "compat/winreg/winreg_testing.h"

// A const at namespace scope is local to its file unless an earlier declaration says extern. The
// header gives that declaration, so without its include the other tests would not link to these
// arrays.
const char HiveHeader[] = "WINE REGISTRY Version 2\n";
const char HiveUserLine[] = ";; All keys relative to REGISTRY\\\\User\\\\S-1-5-21-0-0-0-1000\n";
const char ShellFoldersKey[] =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
// The same key as ShellFoldersKey, with each backslash doubled in the text itself:
// Software\\Microsoft here, Software\Microsoft there. The two have to change together, or the
// tests would look for a key the hive does not hold.
const char ShellFoldersSection[] =
    "Software\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\Explorer\\\\Shell Folders";

// Each test runs in a process of its own: as it exits, the folders it made
// go, unless it failed, when they stay to be looked into.
struct MadeDirs {
    std::vector<std::string> dirs;
    MadeDirs() = default;
    // A copy would remove the same folders when it was destroyed, perhaps while a test still used
    // them.
    MadeDirs(const MadeDirs &) = delete;
    MadeDirs &operator=(const MadeDirs &) = delete;
    ~MadeDirs()
    {
        if (!testing::UnitTest::GetInstance()->Passed())
            return;
        for (const std::string &dir : dirs) {
            // With an error code given, a folder that cannot be removed is skipped; the other
            // overload would throw out of a destructor and end the process.
            std::error_code ignored;
            std::filesystem::remove_all(dir, ignored);
        }
    }
};

static std::vector<std::string> &DirsMade()
{
    // Built at the first call, which comes after gtest has made its UnitTest object. Statics are
    // destroyed in reverse order, so the destructor can still ask that object whether the tests
    // passed.
    static MadeDirs made;
    return made.dirs;
}

std::string MakeTempDir()
{
    std::string pattern = std::string(TEST_WORK_DIR) + "/tmp.XXXXXX";
    // mkdtemp writes the name it chose over the six X's, so it needs a writable copy that ends in
    // a zero.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (!mkdtemp(name.data()))
        ADD_FAILURE() << "mkdtemp " << pattern << ": " << std::strerror(errno);
    else
        DirsMade().push_back(name.data());
    return name.data();
}

void WriteFile(const std::string &path, const std::string &content)
{
    std::ofstream file(path, std::ios::binary);
    file << content;
    if (!file)
        ADD_FAILURE() << "cannot write " << path;
}

std::string ReadFile(const std::string &path)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream content;
    // A file that is missing or empty gives an empty string and no failure; ExpectedReport builds
    // its check for a missing report on that.
    content << file.rdbuf();
    return content.str();
}

// The prefix holds user.reg and nothing else: no dosdevices and no drive_c.
std::string MakePrefix(const std::string &hive)
{
    std::string prefix = MakeTempDir();
    WriteFile(prefix + "/user.reg", hive);
    return prefix;
}

void UseHive(const std::string &hive)
{
    // setenv copies the text, so the temporary string may go. The variable stays set after the
    // call; a test that needs the old value back holds a SavedEnvironment.
    setenv("WINEPREFIX", MakePrefix(hive).c_str(), 1);
    WinregForgetHive();
}

FontsRead ReadFonts(const std::string &hive)
{
    // These values stand when a step is not reached: after a failed open, query still says
    // ERROR_FILE_NOT_FOUND, with type 0 and no bytes.
    FontsRead read{ERROR_FILE_NOT_FOUND, ERROR_FILE_NOT_FOUND, 0, ""};
    UseHive(hive);
    HKEY key = nullptr;
    read.open = RegOpenKeyExA(HKEY_CURRENT_USER, ShellFoldersKey, 0, KEY_READ, &key);
    if (read.open != ERROR_SUCCESS)
        return read;
    BYTE buffer[64];
    // size goes in as the buffer's capacity and comes back as the number of bytes stored.
    DWORD type = 0xFFFF, size = sizeof buffer;
    read.query = RegQueryValueExA(key, "Fonts", nullptr, &type, buffer, &size);
    if (read.query == ERROR_SUCCESS) {
        read.type = type;
        // Assigned by length, so that zeros in the data, a string's terminator among them, are
        // kept for the test to compare.
        read.bytes.assign(reinterpret_cast<char *>(buffer), size);
    }
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
    return read;
}

// valueLines brings its own line ends, so the newline after it makes the blank line before the
// next section. Sections stand on both sides, so a reader has to pass over one key to find this
// one and stop before the next.
std::string HiveWithKey(const std::string &keyPath, const std::string &valueLines)
{
    return std::string(HiveHeader) + HiveUserLine +
           "\n"
           "#arch=win32\n\n"
           "[Environment] "
           "1797939010\n#time=1dd9207cddae0a8\n\"TEMP\"=\"C:\\\\users\\\\tester\\\\Temp\"\n\n"
           "[" +
           keyPath + "] 1797939010\n#time=1dd9207cdd92aec\n" + valueLines +
           "\n"
           "[Software\\\\Wine] 1797939010\n#time=1dd9207cdd927cc\n\"Version\"=\"win7\"\n";
}

// Points the child's fd 1 where the case wants it. Returns the pipe's write
// end, which the parent closes once the child has it, or -1.
static int AddStdout(posix_spawn_file_actions_t *files, Stdout stdoutTo, const std::string &outPath)
{
    int pipeEnds[2] = {-1, -1};
    switch (stdoutTo) {
    case Stdout::File:
        posix_spawn_file_actions_addopen(files, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0600);
        break;
    case Stdout::ClosedPipe: // a reader that has gone before the first write
        // The child must not inherit either end under its own number. dup2 clears the
        // close-on-exec flag on the copy, so only fd 1 stays open in the program.
        if (pipe2(pipeEnds, O_CLOEXEC) != 0)
            ADD_FAILURE() << "pipe: " << std::strerror(errno);
        close(pipeEnds[0]);
        posix_spawn_file_actions_adddup2(files, pipeEnds[1], 1);
        break;
    case Stdout::Closed: posix_spawn_file_actions_addclose(files, 1); break;
    case Stdout::FullDevice:
        // Opening this device works and each write to it fails with ENOSPC, as on a full disk.
        posix_spawn_file_actions_addopen(files, 1, "/dev/full", O_WRONLY, 0);
        break;
    }
    return pipeEnds[1];
}

// Waits for the child, and kills one that has not ended by the deadline, so
// that a program that hangs fails its test instead of stalling the run.
static void WaitWithDeadline(pid_t pid, int *status)
{
    const int deadlineSeconds = 10; // ample for the program, even sanitized on a busy machine
    for (int tick = 0; tick < deadlineSeconds * 100; tick++) {
        // With WNOHANG the call returns 0 while the child runs, and its pid once it has ended.
        // 1000 turns with sleeps of 10 ms make the 10 seconds.
        if (waitpid(pid, status, WNOHANG) == pid)
            return;
        usleep(10000);
    }
    kill(pid, SIGKILL);
    // SIGKILL cannot be caught, so this wait ends; it also reaps the child and fills in status,
    // from which RunProgram reports the signal.
    waitpid(pid, status, 0);
    ADD_FAILURE() << "the program had not ended after " << deadlineSeconds << " s; killed it";
}

ProcessResult RunProgram(const std::string &program, const std::vector<std::string> &args,
                         const std::string &prefix, Stdout stdoutTo)
{
    ProcessResult result{-1, 0, "", ""};
    std::string dir = MakeTempDir();
    std::string outPath = dir + "/stdout", errPath = dir + "/stderr";
    // The pointers lead into program and args, which outlive the spawn. The casts only meet the
    // signature, since posix_spawn does not change the strings.
    std::vector<char *> argv{const_cast<char *>(program.c_str())};
    for (const std::string &arg : args)
        argv.push_back(const_cast<char *>(arg.c_str()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
    int pipeEnd = AddStdout(&files, stdoutTo, outPath);
    posix_spawn_file_actions_addopen(&files, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    // SIGPIPE as a shell gives it, default and unblocked, whatever this test
    // process does with it.
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t defaults, none;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    posix_spawnattr_setsigmask(&attr, &none);
    // Without these flags both signal sets above would be ignored.
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    std::string oldPrefix = std::getenv("WINEPREFIX") ? std::getenv("WINEPREFIX") : "";
    // The child gets this process's environ, so the variable is changed here just for the spawn.
    setenv("WINEPREFIX", prefix.c_str(), 1);
    pid_t pid;
    int rc = posix_spawn(&pid, program.c_str(), &files, &attr, argv.data(), environ);
    setenv("WINEPREFIX", oldPrefix.c_str(), 1);
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&files);
    if (pipeEnd >= 0)
        close(pipeEnd);
    // posix_spawn returns the error number itself and does not report through errno.
    if (rc != 0) {
        ADD_FAILURE() << "cannot run " << program << ": " << std::strerror(rc);
        return result;
    }
    int status = 0;
    WaitWithDeadline(pid, &status);
    if (WIFEXITED(status))
        result.exitStatus = WEXITSTATUS(status);
    if (WIFSIGNALED(status))
        result.signal = WTERMSIG(status);
    // In the other modes no stdout file is made, and out stays empty.
    if (stdoutTo == Stdout::File)
        result.out = ReadFile(outPath);
    result.err = ReadFile(errPath);
    return result;
}

SavedEnvironment::SavedEnvironment(std::vector<std::string> names) : names_(std::move(names))
{
    // Reads names_, since the parameter has been moved from. The three vectors share one index,
    // and set_ tells an unset variable from an empty one, which values_ alone cannot.
    for (const std::string &name : names_) {
        const char *value = std::getenv(name.c_str());
        values_.emplace_back(value ? value : "");
        set_.push_back(value != nullptr);
    }
}

SavedEnvironment::~SavedEnvironment()
{
    for (std::size_t i = 0; i < names_.size(); i++) {
        if (set_[i])
            setenv(names_[i].c_str(), values_[i].c_str(), 1);
        else
            unsetenv(names_[i].c_str());
    }
}

std::string ReplaceAll(std::string text, const std::string &from, const std::string &to)
{
    // The search goes on after the inserted text, so a to that contains from ends too: "a" to "aa"
    // turns "aba" into "aabaa". from must not be empty, since an empty string is found at every
    // position and the loop would not end.
    for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
        text.replace(at, from.size(), to);
    return text;
}

std::string ExpectedReport(const std::string &name)
{
    std::string text = ReadFile(std::string(TEST_SOURCE_DIR) + "/../expected/" + name + ".txt");
    EXPECT_FALSE(text.empty()) << "no expected report " << name;
    return ReplaceAll(text, "@USER@", "tester");
}

std::string ExpectedUnixReport(const std::string &name, const std::string &prefix)
{
    return ReplaceAll(ExpectedReport(name), "@PREFIX@", prefix);
}

std::string FreshHive()
{
    return ReadFile(std::string(TEST_SOURCE_DIR) + "/fixtures/fresh-user.reg");
}
