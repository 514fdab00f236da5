// The exe's stack protector: the guard that protected frames hold a copy of,
// and what runs when a copy no longer matches. The compiler reaches both by
// name; code includes this only to look at the guard.
#pragma once

#include <cstdint>

// NOLINTBEGIN(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp): the compiler's names
extern "C" std::uintptr_t __stack_chk_guard;
extern "C" [[noreturn]] void __stack_chk_fail();
// NOLINTEND(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp)
