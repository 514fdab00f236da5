# Warnings are errors for every compiler we build with, and the program's own
# code uses neither exceptions nor run-time type information.
add_library(program_options INTERFACE)
if(MSVC)
    add_compile_options($<$<COMPILE_LANGUAGE:CXX>:/W4> $<$<COMPILE_LANGUAGE:CXX>:/WX>
                        $<$<COMPILE_LANGUAGE:CXX>:/permissive->)
    target_compile_definitions(program_options INTERFACE _HAS_EXCEPTIONS=0)
    target_compile_options(program_options INTERFACE /GR- /EHs-c-)
else()
    add_compile_options("$<$<COMPILE_LANGUAGE:CXX>:-Wall;-Wextra;-Wpedantic;-Werror>")
    target_compile_options(program_options INTERFACE $<$<COMPILE_LANGUAGE:CXX>:-fno-exceptions -fno-rtti>)
endif()

# Paths in the objects (debug information, and so the build id) are relative
# to the checkout, so builds in two folders give the same bytes.
if(NOT MSVC)
    add_compile_options(-ffile-prefix-map=${PROJECT_SOURCE_DIR}/=)
endif()
