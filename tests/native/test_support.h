// Helpers for the native tests: fixture prefixes holding a user.reg, and the
// program run as a process.
#ifndef TESTS_NATIVE_TEST_SUPPORT_H
#define TESTS_NATIVE_TEST_SUPPORT_H

#include <string>
#include <vector>

// A new, empty folder of the test's own.
std::string MakeTempDir();
void WriteFile(const std::string &path, const std::string &content);
std::string ReadFile(const std::string &path);

// A prefix whose user.reg is the given text; returns its folder.
std::string MakePrefix(const std::string &hive);
// Points the stand-in registry at a new prefix holding this hive.
void UseHive(const std::string &hive);

// What the stand-in gives for Fonts in the Shell Folders key of a hive:
// the open's status, then the query's, with its type and bytes.
struct FontsRead {
    long open;
    long query;
    unsigned type;
    std::string bytes;
};
FontsRead ReadFonts(const std::string &hive);

// The hive text Wine writes around one key's section.
std::string HiveWithKey(const std::string &keyPath, const std::string &valueLines);
extern const char ShellFoldersKey[];     // the key's path as the registry calls take it
extern const char ShellFoldersSection[]; // the key's path as user.reg writes it
extern const char HiveHeader[];          // the first line that makes a file a registry to Wine
extern const char HiveUserLine[];        // the second line, which names Wine's user

struct ProcessResult {
    int exitStatus; // -1 when it did not exit normally
    int signal;     // the signal that ended it, or 0
    std::string out;
    std::string err;
};
// Where the program's standard output goes: a file the test reads back, or
// one that takes nothing.
enum class Stdout { File, ClosedPipe, Closed, FullDevice };
// Runs program with args, with WINEPREFIX set to prefix and nothing on stdin;
// one that has not ended after some seconds is killed, and the test fails.
ProcessResult RunProgram(const std::string &program, const std::vector<std::string> &args,
                         const std::string &prefix, Stdout stdoutTo = Stdout::File);

// The environment variables a test sets, put back as they were at its end.
class SavedEnvironment
{
public:
    explicit SavedEnvironment(std::vector<std::string> names);
    ~SavedEnvironment();
    SavedEnvironment(const SavedEnvironment &) = delete;
    SavedEnvironment &operator=(const SavedEnvironment &) = delete;

private:
    std::vector<std::string> names_;
    std::vector<std::string> values_;
    std::vector<bool> set_;
};

// text with every from in it replaced by to.
std::string ReplaceAll(std::string text, const std::string &from, const std::string &to);

// An expected report from tests/expected, with the fixture's user name in it;
// for --unix, with the prefix's folder in it too.
std::string ExpectedReport(const std::string &name);
std::string ExpectedUnixReport(const std::string &name, const std::string &prefix);

// The user.reg of a fresh Wine prefix, whose report the expected ones are.
std::string FreshHive();

#endif
