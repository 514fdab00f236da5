#include "command_line/command_line.h"

#include <cstdio>
#include <cstring>

#include "console/report_output.h"

static const char Usage[] =
    "Usage: shellfolders [OPTION]\n"
    "Show where the special folders of the current Wine user lie, as the\n"
    "registry of the Wine prefix ($WINEPREFIX, else ~/.wine) records them.\n"
    "\n"
    "  -u, --unix     give each folder as the Linux path that Wine uses for it\n"
    "      --help     show this help and exit\n"
    "      --version  show the name, version and commit, and exit\n";

void WriteUsage()
{
    WriteReportText(Usage);
}

// Control characters of the argument are shown as '?', so the message stays one line.
static void TellMistake(const char *what, const char *argument)
{
    std::fprintf(stderr, "shellfolders: %s '", what);
    for (const char *p = argument; *p; p++) {
        unsigned char ch = static_cast<unsigned char>(*p);
        std::fputc(ch < 0x20 || ch == 0x7F ? '?' : ch, stderr);
    }
    std::fputs("'; see 'shellfolders --help'\n", stderr);
}

// -u, -uu, ...: short options may be given together.
static bool IsShortUnixOption(const char *argument)
{
    return argument[0] == '-' && argument[1] == 'u' &&
           argument[1 + std::strspn(argument + 1, "u")] == '\0';
}

ProgramAction ReadCommandLine(int argc, const char *const argv[])
{
    bool unixPaths = false;
    bool optionsEnded = false;
    const char *operand = nullptr;

    for (int i = 1; i < argc; i++) {
        const char *argument = argv[i];
        if (optionsEnded || argument[0] != '-' || argument[1] == '\0') {
            if (!operand)
                operand = argument;
        } else if (std::strcmp(argument, "--") == 0) {
            optionsEnded = true;
        } else if (std::strcmp(argument, "--help") == 0) {
            return ShowUsage;
        } else if (std::strcmp(argument, "--version") == 0) {
            return ShowVersion;
        } else if (std::strcmp(argument, "--unix") == 0 || IsShortUnixOption(argument)) {
            unixPaths = true;
        } else {
            TellMistake("unknown option", argument);
            return RefuseCommandLine;
        }
    }
    if (operand) {
        TellMistake("unexpected operand", operand);
        return RefuseCommandLine;
    }
    return unixPaths ? ShowUnixReport : ShowReport;
}
