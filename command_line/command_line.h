// The native program's command line: its options, its usage and its version.
#ifndef COMMAND_LINE_COMMAND_LINE_H
#define COMMAND_LINE_COMMAND_LINE_H

enum ProgramAction { ShowReport, ShowFolders, ShowUsage, ShowVersion, RefuseCommandLine };

struct CommandLine {
    ProgramAction action;
    bool unixPaths;           // -u, --unix: folders as Linux paths
    char *const *folderNames; // ShowFolders: the names given, in their order
    int folderCount;
};

// The exit status of a command line that is refused, as Linux tools have it.
enum { CommandLineMistakeStatus = 2 };

// Reads the options as GNU tools do (getopt_long: an unambiguous start of a
// long option stands for it, operands may come between options, "--" ends
// them), in order: --help and --version win over what follows them. The
// operands are folder names. A mistake, an unknown folder name included, is
// told in one line on standard error.
CommandLine ReadCommandLine(int argc, char *argv[]);

void WriteUsage();
void WriteVersion();

#endif
