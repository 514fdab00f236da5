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

# Hardening. The Linux program is built with the flags Debian builds its own
# packages with (`DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags` as
# Debian 13 gives them on amd64; Debian 12's dpkg lacks the stack-clash and
# control-flow ones, its compilers have them), written here rather than asked
# of dpkg, so that the source alone says how the release is built: a stack
# protector, stack-clash probes, control-flow protection, _FORTIFY_SOURCE
# (which needs optimisation), a position-independent executable and
# relocations made read-only at start. The exe gets the stack protector too,
# with a guard and handler of its own (stack_guard/) rather than the
# toolchain's libssp, whose guard comes from the crypto provider: under Wine
# that loads a dozen DLLs more and doubles the cost of a run. Without the
# flag at the link, libssp is not linked at all.
if(MINGW)
    add_compile_options(-fstack-protector-strong)
elseif(NOT MSVC)
    include(CheckCXXCompilerFlag)
    include(CheckPIESupported)
    check_pie_supported(LANGUAGES CXX)
    set(CMAKE_POSITION_INDEPENDENT_CODE ON)
    add_compile_options(-fstack-protector-strong)
    foreach(flag IN ITEMS -fstack-clash-protection -fcf-protection) # not on every processor
        string(MAKE_C_IDENTIFIER "SHELLFOLDERS_HAS${flag}" has_flag)
        check_cxx_compiler_flag(${flag} ${has_flag})
        if(${has_flag})
            add_compile_options(${flag})
        endif()
    endforeach()
    add_compile_options("$<$<CONFIG:Release,MinSizeRel,RelWithDebInfo>:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2>")
    add_link_options(-Wl,-z,relro -Wl,-z,now)
    # The program is one thread, so its static locals need no guard, and
    # without the guards it takes nothing from libstdc++: the package depends
    # on the C library alone.
    target_compile_options(program_options INTERFACE $<$<COMPILE_LANGUAGE:CXX>:-fno-threadsafe-statics>)
    target_link_options(program_options INTERFACE -Wl,--as-needed)
endif()
