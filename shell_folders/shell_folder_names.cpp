/*
 * Turns a name into its row of the shared table: the rows are tried in order, and the label
 * compared is cut out of the row's line format, without newline or colon.
 */
#include "shell_folders/shell_folders.h"

#include <cstring>

#include <strings.h>

const char *ShellFolderLabel(const ShellFolderRow *row, std::size_t *length)
{
    const char *label = row->lineFormat + (row->lineFormat[0] == '\n' ? 1 : 0);
    *length = std::strcspn(label, ":");
    return label;
}

// The program sets no locale, so case is ASCII's.
const ShellFolderRow *FindShellFolder(const char *name)
{
    for (std::size_t i = 0; i < ShellFolderCount; i++) {
        const ShellFolderRow *row = &ShellFolderTable[i];
        std::size_t length = 0;
        const char *label = ShellFolderLabel(row, &length);
        // "Font" fails the prefix comparison; "Fonts:" passes it for five characters and is
        // refused because name[5] is not the terminator.
        if (strcasecmp(name, row->valueName) == 0 || strcasecmp(name, row->knownFolderName) == 0 ||
            (strncasecmp(name, label, length) == 0 && name[length] == '\0'))
            return row;
    }
    return nullptr;
}
