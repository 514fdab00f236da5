#include <cstdint>

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include "stack_guard/stack_guard.h"

// NOLINTBEGIN(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp): the compiler's names

// Seeded before the first protected frame.
std::uintptr_t __stack_chk_guard;

// Spreads every bit of value over the whole word (a 32-bit finaliser of
// the kind hash tables use).
static std::uint32_t Mix(std::uint32_t seed, std::uint32_t value)
{
    std::uint32_t x = (seed ^ value) * 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    return x ^ (x >> 16);
}

// Seeds the guard from what differs from run to run without asking any DLL
// to load: the performance counter, the process and thread, the tick count
// and, with ASLR, where the stack lies. The crypto provider would load a
// dozen DLLs under Wine, doubling the cost of a run. The low byte is zero,
// as glibc makes it, so that a string overrun cannot copy the guard out or
// write it back. It runs with the C initialisers, before any protected frame
// exists, and is not itself protected: its own frame would see the guard
// change under it.
__attribute__((no_stack_protector)) static void SeedStackGuard()
{
    LARGE_INTEGER counter;
    QueryPerformanceCounter(&counter);
    std::uint32_t seed = Mix(0, static_cast<std::uint32_t>(counter.LowPart));
    seed = Mix(seed, static_cast<std::uint32_t>(counter.HighPart));
    seed = Mix(seed, GetCurrentProcessId());
    seed = Mix(seed, GetCurrentThreadId());
    seed = Mix(seed, GetTickCount());
    seed = Mix(seed, static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(&counter)));
    __stack_chk_guard = seed & ~static_cast<std::uintptr_t>(0xff);
}

// The C runtime's start-up calls each pointer in the .CRT$XI sections before
// the C++ constructors and main.
__attribute__((section(".CRT$XIB"), used)) static void (*const SeedAtStart)() = SeedStackGuard;

// A protected frame was overwritten: nothing in the process is to be
// trusted, the C runtime's streams and exit handlers least of all, so the
// line goes straight to the handle and the process ends at once, with the
// status Windows gives an overrun.
extern "C" __attribute__((no_stack_protector)) void __stack_chk_fail()
{
    static const char message[] = "shellfolders: stack smashing detected\n";
    DWORD written;
    WriteFile(GetStdHandle(STD_ERROR_HANDLE), message, sizeof message - 1, &written, nullptr);
    TerminateProcess(GetCurrentProcess(), STATUS_STACK_BUFFER_OVERRUN);
    __builtin_trap(); // not reached: the process has ended
}

// NOLINTEND(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp)
