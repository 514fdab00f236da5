# What this build is, told at configure time from the facts the build uses:
# the commit and whether the tracked files differed from it, the version, the
# release time stamp, and the tools that shape the bytes. Sets
#   SHELLFOLDERS_COMMIT              short commit id, or "unknown commit"
#   SHELLFOLDERS_TREE_CHANGED        TRUE when tracked files had changes
#   SHELLFOLDERS_FULL_VERSION        the version wherever one shows: 1.3.0 at
#                                    the release commit alone, 1.3.0+12.gabc1234
#                                    twelve commits after it, .dirty added from
#                                    a changed tree, 1.3.0+unknown.gabc1234 where
#                                    git cannot count (a shallow clone),
#                                    1.3.0+unknown with no commit at all
#   SHELLFOLDERS_SOURCE_DATE_EPOCH   the one time stamp of the release
#   SHELLFOLDERS_BUILDINFO           BUILDINFO.txt in the build tree, which the
#                                    release packages carry
# A release build (SHELLFOLDERS_RELEASE) refuses a tree that is not exactly
# one commit. Only the version resource and the version text take the
# commit, so a new commit reconfigures but rebuilds little.
include(${CMAKE_CURRENT_LIST_DIR}/git-state.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/source-date-epoch.cmake)
option(SHELLFOLDERS_RELEASE "Refuse to configure or pack a tree with uncommitted changes" OFF)

# Configure again when HEAD moves or the index changes (commit, checkout, add).
function(shellfolders_reconfigure_on_git_changes)
    execute_process(COMMAND "${GIT_EXECUTABLE}" rev-parse --git-path HEAD
            --git-path logs/HEAD --git-path index --git-path shallow
        WORKING_DIRECTORY "${PROJECT_SOURCE_DIR}"
        OUTPUT_VARIABLE paths OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE failed)
    if(failed)
        return()
    endif()
    string(REPLACE "\n" ";" paths "${paths}")
    foreach(path IN LISTS paths)
        file(REAL_PATH "${path}" path BASE_DIRECTORY "${PROJECT_SOURCE_DIR}")
        if(EXISTS "${path}")
            set_property(DIRECTORY "${PROJECT_SOURCE_DIR}" APPEND PROPERTY
                CMAKE_CONFIGURE_DEPENDS "${path}")
        endif()
    endforeach()
endfunction()

# Appends to the lists packages ("name (= version)", Debian's own record of
# what was installed) and tools (each tool's own first version line, for
# machines without dpkg) what FILE is: the first line of `FILE VERSION-ARGS`
# that holds a version number, else its first line.
function(shellfolders_describe_tool file)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "VERSION_ARGS")
    if(file AND NOT IS_ABSOLUTE "${file}")
        find_program(found_${file} "${file}")
        set(file "${found_${file}}")
    endif()
    if(NOT file OR NOT EXISTS "${file}")
        return()
    endif()
    file(REAL_PATH "${file}" real)
    if(DPKG_QUERY)
        string(REGEX REPLACE "^/usr/" "/" unmerged "${real}") # /bin files of a merged /usr
        foreach(path IN ITEMS "${real}" "${unmerged}")
            execute_process(COMMAND "${DPKG_QUERY}" -S "${path}"
                OUTPUT_VARIABLE owner OUTPUT_STRIP_TRAILING_WHITESPACE
                RESULT_VARIABLE failed ERROR_QUIET)
            if(NOT failed AND owner MATCHES "^([^:,]+)(:[a-z0-9]+)?: ")
                set(package "${CMAKE_MATCH_1}")
                execute_process(COMMAND "${DPKG_QUERY}" -W "-f=\${Version}"
                        "${package}${CMAKE_MATCH_2}"
                    OUTPUT_VARIABLE version RESULT_VARIABLE failed ERROR_QUIET)
                if(NOT failed)
                    list(APPEND packages "${package} (= ${version})")
                endif()
                break()
            endif()
        endforeach()
    endif()
    if(arg_VERSION_ARGS)
        execute_process(COMMAND "${CMAKE_COMMAND}" -E env LC_ALL=C "${file}" ${arg_VERSION_ARGS}
            OUTPUT_VARIABLE text ERROR_QUIET)
        string(REGEX MATCH "[^\n]*[0-9]\\.[0-9][^\n]*" line "${text}")
        if(NOT line)
            string(REGEX MATCH "^[^\n]+" line "${text}")
        endif()
        if(line)
            get_filename_component(name "${file}" NAME)
            list(APPEND tools "${name}: ${line}")
        endif()
    endif()
    set(packages "${packages}" PARENT_SCOPE)
    set(tools "${tools}" PARENT_SCOPE)
endfunction()

# The compiler and the libraries linked into the program, the tools that pack
# it, CMake and the system, as BUILDINFO's lines.
function(shellfolders_describe_tools)
    find_program(DPKG_QUERY dpkg-query)
    set(packages "")
    set(tools "")
    shellfolders_describe_tool("${CMAKE_CXX_COMPILER}" VERSION_ARGS --version)
    shellfolders_describe_tool("${CMAKE_LINKER}" VERSION_ARGS --version)
    set(libraries libstdc++.a)
    if(MINGW)
        shellfolders_describe_tool("${CMAKE_RC_COMPILER}" VERSION_ARGS --version)
        list(APPEND libraries libmingw32.a libgcc.a) # libgcc: the compiler's runtime
        foreach(dir IN LISTS CMAKE_CXX_IMPLICIT_INCLUDE_DIRECTORIES)
            shellfolders_describe_tool("${dir}/_mingw.h") # the mingw-w64 headers
        endforeach()
        shellfolders_describe_tool("${SHELLFOLDERS_ZIP}" VERSION_ARGS -v)
    else()
        list(APPEND libraries libstdc++.so libc.so)
        shellfolders_describe_tool("${CMAKE_STRIP}" VERSION_ARGS --version)
        shellfolders_describe_tool("${SHELLFOLDERS_DPKG_DEB}" VERSION_ARGS --version)
        shellfolders_describe_tool("${SHELLFOLDERS_GZIP}" VERSION_ARGS --version)
        shellfolders_describe_tool("${SHELLFOLDERS_AWK}" VERSION_ARGS -W version)
    endif()
    foreach(library IN LISTS libraries)
        execute_process(COMMAND "${CMAKE_CXX_COMPILER}" -print-file-name=${library}
            OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
        if(IS_ABSOLUTE "${path}")
            shellfolders_describe_tool("${path}")
        endif()
    endforeach()
    shellfolders_describe_tool("${CMAKE_COMMAND}" VERSION_ARGS --version)
    list(REMOVE_DUPLICATES packages)
    list(SORT packages)
    list(JOIN packages ",\n " packages)
    list(JOIN tools "\n " tools)
    set(system "unknown")
    if(EXISTS /etc/os-release)
        file(STRINGS /etc/os-release pretty REGEX "^PRETTY_NAME=")
        string(REGEX REPLACE "^PRETTY_NAME=\"?([^\"]*)\"?$" "\\1" system "${pretty}")
    endif()
    set(buildinfo_packages "${packages}" PARENT_SCOPE)
    set(buildinfo_tools "${tools}" PARENT_SCOPE)
    set(buildinfo_system "${system}" PARENT_SCOPE)
endfunction()

shellfolders_git_state("${PROJECT_SOURCE_DIR}" git)
if(git_GIT_ERROR)
    message(WARNING "git cannot tell which commit this is, so the build says "
        "\"unknown commit\": ${git_GIT_ERROR}")
endif()
set(SHELLFOLDERS_TREE_CHANGED FALSE)
if(git_COMMIT)
    string(SUBSTRING "${git_COMMIT}" 0 7 SHELLFOLDERS_COMMIT)
    # Only the release commit, unchanged, is the release; every other build
    # says how many commits past it, so no package of a later commit claims it.
    shellfolders_commits_since_release("${PROJECT_SOURCE_DIR}"
        "project(${PROJECT_NAME} VERSION ${PROJECT_VERSION}" git)
    set(since "${git_SINCE_RELEASE}")
    if(since STREQUAL "")
        set(since unknown)
        message(WARNING "git cannot count the commits since the commit that set version "
            "${PROJECT_VERSION} (a shallow clone?), so the build says \"unknown\" in its "
            "version: git fetch --unshallow gives the count.")
    endif()
    set(SHELLFOLDERS_FULL_VERSION "${PROJECT_VERSION}+${since}.g${SHELLFOLDERS_COMMIT}")
    set(buildinfo_tree "clean")
    if(git_CHANGES)
        set(SHELLFOLDERS_TREE_CHANGED TRUE)
        string(APPEND SHELLFOLDERS_FULL_VERSION ".dirty")
        set(buildinfo_tree "changed: the tracked files differ from the commit")
    elseif(since STREQUAL "0")
        set(SHELLFOLDERS_FULL_VERSION "${PROJECT_VERSION}")
    endif()
    shellfolders_reconfigure_on_git_changes()
else()
    set(SHELLFOLDERS_COMMIT "unknown commit")
    set(SHELLFOLDERS_FULL_VERSION "${PROJECT_VERSION}+unknown")
    set(buildinfo_tree "unknown: not built from a git checkout")
endif()

if(SHELLFOLDERS_RELEASE AND NOT git_COMMIT)
    set(why "${git_GIT_ERROR}")
    if(NOT why)
        set(why "${PROJECT_SOURCE_DIR} has no .git: it is no git checkout.")
    endif()
    message(FATAL_ERROR "A release is built from a git checkout, so that it can name its "
        "commit, and git cannot tell the commit here: ${why}")
elseif(SHELLFOLDERS_RELEASE AND git_CHANGES)
    message(FATAL_ERROR "A release is built from a commit exactly, and these tracked files "
        "have uncommitted changes:\n${git_CHANGES}\nCommit or stash them first (a "
        "development build from a changed tree is the win32 or native preset).")
endif()

# cpack of a release checks again that the tree is still that commit.
set(CPACK_SHELLFOLDERS_SOURCE_DIR "${PROJECT_SOURCE_DIR}")
set(CPACK_SHELLFOLDERS_COMMIT "${git_COMMIT}")
set(SHELLFOLDERS_RELEASE_CHECK "")
if(SHELLFOLDERS_RELEASE)
    set(SHELLFOLDERS_RELEASE_CHECK "${CMAKE_CURRENT_LIST_DIR}/release-check.cmake")
endif()

shellfolders_source_date_epoch("${git_COMMIT_TIME}")
set(CPACK_SHELLFOLDERS_SOURCE_DATE_EPOCH ${SHELLFOLDERS_SOURCE_DATE_EPOCH})
message(STATUS "Build: ${PROJECT_NAME} ${SHELLFOLDERS_FULL_VERSION}, time stamp "
    "${SHELLFOLDERS_SOURCE_DATE_EPOCH} (from ${SHELLFOLDERS_SOURCE_DATE_EPOCH_FROM})")

# The packers' tools, found here so that BUILDINFO names them.
if(WIN32)
    find_program(SHELLFOLDERS_ZIP zip) # needed by cpack only
else()
    find_program(SHELLFOLDERS_DPKG_DEB dpkg-deb)
    find_program(SHELLFOLDERS_GZIP gzip)
    find_program(SHELLFOLDERS_AWK awk) # writes the Debian changelog
endif()
shellfolders_describe_tools()
if(NOT git_COMMIT)
    set(git_COMMIT "unknown commit")
endif()
set(SHELLFOLDERS_BUILDINFO "${CMAKE_BINARY_DIR}/BUILDINFO.txt")
file(CONFIGURE OUTPUT "${SHELLFOLDERS_BUILDINFO}" @ONLY CONTENT [[
Source: @PROJECT_NAME@
Version: @SHELLFOLDERS_FULL_VERSION@
Commit: @git_COMMIT@
Architecture: @CMAKE_SYSTEM_NAME@ @CMAKE_SYSTEM_PROCESSOR@
Tree: @buildinfo_tree@
Source-Date-Epoch: @SHELLFOLDERS_SOURCE_DATE_EPOCH@
Build-System: @buildinfo_system@
Build-Tools:
 @buildinfo_tools@
Installed-Build-Depends:
 @buildinfo_packages@
]])
