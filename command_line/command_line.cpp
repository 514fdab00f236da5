#include "command_line/command_line.h"

#include <cstddef>
#include <cstdio>

#include <getopt.h>

#include "console/error_line.h"
#include "console/report_output.h"
#include "shell_folders/shell_folders.h"

static const char UsageStart[] =
    "Usage: shellfolders [OPTION]... [FOLDER]...\n"
    "Show where the special folders of the current Wine user lie, as the\n"
    "registry of the Wine prefix ($WINEPREFIX, else ~/.wine) records them:\n"
    "the whole report, or the path of each FOLDER alone on its line.\n"
    "\n"
    "  -u, --unix     give each folder as the Linux path that Wine uses for it\n"
    "      --help     show this help and exit\n"
    "      --version  show the version, copyright and licence, and exit\n"
    "\n"
    "FOLDER is a value name, a report label or a known-folder name, in any case:\n";
static const char UsageEnd[] =
    "\n"
    "Exit status:\n"
    " 0  if all went well;\n"
    " 1  if a FOLDER is not set (its line is empty), or, told in one line on\n"
    "    standard error, if the prefix is refused, its user.reg cannot be read\n"
    "    or the output could not be written;\n"
    " 2  if the command line is wrong: an unknown option or FOLDER.\n";

// Long options that have no short form.
enum { HelpOption = 256, VersionOption };

// No name starts as another does, so no abbreviation is ambiguous.
static const option LongOptions[] = {
    {"help", no_argument, nullptr, HelpOption},
    {"unix", no_argument, nullptr, 'u'},
    {"version", no_argument, nullptr, VersionOption},
    {nullptr, 0, nullptr, 0},
};

// Each folder's value name, its label, then its known-folder name, in
// columns that two blanks or more part.
static void WriteFolderNames()
{
    char line[80];
    for (std::size_t i = 0; i < ShellFolderCount; i++) {
        const ShellFolderRow *row = &ShellFolderTable[i];
        std::size_t length = 0;
        const char *label = ShellFolderLabel(row, &length);
        std::snprintf(line, sizeof line, "  %-12s%-23.*s%s\n", row->valueName,
                      static_cast<int>(length), label, row->knownFolderName);
        WriteReportText(line);
    }
}

void WriteUsage()
{
    WriteReportText(UsageStart);
    WriteFolderNames();
    WriteReportText(UsageEnd);
}

// One line, in the words of GNU's getopt, with the pointer to --help that
// GNU tools put on a line of its own.
static void TellMistake(const char *before, const char *argument, const char *after)
{
    TellValue(before, argument, after);
    std::fputs("; try 'shellfolders --help' for more information\n", stderr);
}

// What getopt_long refused (it tells nothing itself, as opterr is 0): an
// unknown long option, a long option given a value, or an unknown short one.
static void TellRefusedOption(char *const argv[])
{
    if (optopt == 0) {
        TellMistake("unrecognized option '", argv[optind - 1], "'");
        return;
    }
    for (const option *known = LongOptions; known->name; known++) {
        if (known->val == optopt) {
            TellMistake("option '--", known->name, "' doesn't allow an argument");
            return;
        }
    }
    const char shortOption[] = {static_cast<char>(optopt), '\0'};
    TellMistake("invalid option -- '", shortOption, "'");
}

CommandLine ReadCommandLine(int argc, char *argv[])
{
    CommandLine line = {ShowReport, false, nullptr, 0};
    int option = 0;

    opterr = 0;
    while ((option = getopt_long(argc, argv, "u", LongOptions, nullptr)) != -1) {
        switch (option) {
        case 'u': line.unixPaths = true; break;
        case HelpOption: line.action = ShowUsage; return line;
        case VersionOption: line.action = ShowVersion; return line;
        default:
            TellRefusedOption(argv);
            line.action = RefuseCommandLine;
            return line;
        }
    }
    for (int i = optind; i < argc; i++) {
        if (!FindShellFolder(argv[i])) {
            TellMistake("unknown folder name '", argv[i], "'");
            line.action = RefuseCommandLine;
            return line;
        }
    }
    if (optind < argc) {
        line.action = ShowFolders;
        line.folderNames = argv + optind;
        line.folderCount = argc - optind;
    }
    return line;
}
