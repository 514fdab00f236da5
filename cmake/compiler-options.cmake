# Warnings are errors for every compiler we build with.
add_compile_options(-Wall -Wextra -Wpedantic -Werror)

# The program's own code uses neither exceptions nor run-time type information.
add_library(program_options INTERFACE)
target_compile_options(program_options INTERFACE -fno-exceptions -fno-rtti)
