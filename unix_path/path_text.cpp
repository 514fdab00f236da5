/*
 * Builds a path piece by piece; once a piece is refused, later ones are too, so no gap arises.
 */
#include "unix_path/path_text.h"

#include <cstring>

void StartPathText(PathText *t, char *text, std::size_t size)
{
    t->text = text;
    t->size = size;
    t->used = 0;
    t->overflow = size == 0;
    if (size > 0)
        text[0] = '\0';
}

void AppendText(PathText *t, const char *text, std::size_t n)
{
    // The ending zero needs a byte: size 4 with used 2 takes one more, not two.
    if (t->overflow || n >= t->size - t->used) {
        t->overflow = true;
        return;
    }
    std::memmove(t->text + t->used, text, n);
    t->used += n;
    t->text[t->used] = '\0';
}

void AppendString(PathText *t, const char *text)
{
    AppendText(t, text, std::strlen(text));
}

void CutPathText(PathText *t, std::size_t used)
{
    // A cut leaves overflow as it was.
    if (used < t->used) {
        t->used = used;
        t->text[used] = '\0';
    }
}
