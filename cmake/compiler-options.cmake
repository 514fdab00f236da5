# Warnings are errors for every compiler we build with, and the program's own
# code uses neither exceptions nor run-time type information.
add_library(program_options INTERFACE)
if(MSVC)
    add_compile_options(/W4 /WX /permissive-)
    target_compile_definitions(program_options INTERFACE _HAS_EXCEPTIONS=0)
    target_compile_options(program_options INTERFACE /GR- /EHs-c-)
else()
    add_compile_options(-Wall -Wextra -Wpedantic -Werror)
    target_compile_options(program_options INTERFACE -fno-exceptions -fno-rtti)
endif()
