// A test's window on the exe's stack protector: "guard" prints the guard
// that the protected frames here were checked against; "smash TEXT" copies
// TEXT into a small buffer, past its end when TEXT is long.
#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "stack_guard/stack_guard.h"

// Protected, as it holds an array: returning checks the guard.
static int Smash(const char *text)
{
    char buffer[8];
    std::size_t length = std::strlen(text);
    for (std::size_t i = 0; i <= length; i++)
        buffer[i] = text[i];
    return std::puts(buffer) == EOF;
}

// main is protected too (its array), so a guard seeded only after main had
// begun would end it at its return.
int main(int argc, char **argv)
{
    char printed[16];
    if (argc == 2 && std::strcmp(argv[1], "guard") == 0) {
        std::snprintf(printed, sizeof printed, "%08" PRIxPTR, __stack_chk_guard);
        return std::puts(printed) == EOF;
    }
    if (argc == 3 && std::strcmp(argv[1], "smash") == 0)
        return Smash(argv[2]);
    std::fputs("usage: stack_guard_probe guard | smash TEXT\n", stderr);
    return 2;
}
