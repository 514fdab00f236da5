// A path being built in a buffer of the caller's. What does not fit is not
// written, and marks the path as too long.
#ifndef UNIX_PATH_PATH_TEXT_H
#define UNIX_PATH_PATH_TEXT_H

#include <cstddef>

struct PathText {
    char *text; // always ended by a zero
    std::size_t size;
    std::size_t used;
    bool overflow;
};

void StartPathText(PathText *t, char *text, std::size_t size);
void AppendText(PathText *t, const char *text, std::size_t n);
void AppendString(PathText *t, const char *text);
// Cuts the path back to its first used bytes.
void CutPathText(PathText *t, std::size_t used);

#endif
