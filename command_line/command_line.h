// The native program's command line: its options, its usage and its version.
#ifndef COMMAND_LINE_COMMAND_LINE_H
#define COMMAND_LINE_COMMAND_LINE_H

enum ProgramAction { ShowReport, ShowUnixReport, ShowUsage, ShowVersion, RefuseCommandLine };

// The exit status of a command line that is refused, as Linux tools have it.
enum { CommandLineMistakeStatus = 2 };

// Reads the options in order: --help and --version win over what follows
// them, an unknown option or an operand (after "--" too) is told in one line
// on standard error.
ProgramAction ReadCommandLine(int argc, const char *const argv[]);

void WriteUsage();
void WriteVersion();

#endif
