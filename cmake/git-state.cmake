# What git says of a checkout: the commit it is at and whether its tracked
# files differ from that commit (untracked files do not count, as for
# `git describe --dirty`). Works in a project and in a cpack script.
# Sets in the caller's scope, for PREFIX:
#   PREFIX_COMMIT       the full commit id; empty when there is none to tell
#   PREFIX_COMMIT_TIME  the commit's time, seconds since 1970
#   PREFIX_CHANGES      `git status --short` of the changed files, or empty
#   PREFIX_GIT_ERROR    why git could not tell, or empty (empty, with no
#                       commit, where SOURCE-DIR is no git checkout at all)
function(shellfolders_git_state source_dir prefix)
    set(commit "")
    set(commit_time "")
    set(changes "")
    set(error "")
    if(EXISTS "${source_dir}/.git")
        find_package(Git QUIET)
        if(NOT Git_FOUND)
            set(error "git is not installed")
        else()
            # Neither call writes the index: another git may hold its lock.
            execute_process(
                COMMAND "${GIT_EXECUTABLE}" --no-optional-locks log -1 "--format=%H %ct"
                WORKING_DIRECTORY "${source_dir}"
                OUTPUT_VARIABLE head OUTPUT_STRIP_TRAILING_WHITESPACE
                RESULT_VARIABLE failed ERROR_VARIABLE error ERROR_STRIP_TRAILING_WHITESPACE)
            if(NOT failed)
                execute_process(
                    COMMAND "${GIT_EXECUTABLE}" --no-optional-locks status --short
                        --untracked-files=no
                    WORKING_DIRECTORY "${source_dir}"
                    OUTPUT_VARIABLE changes OUTPUT_STRIP_TRAILING_WHITESPACE
                    RESULT_VARIABLE failed ERROR_VARIABLE error ERROR_STRIP_TRAILING_WHITESPACE)
            endif()
            if(failed)
                set(changes "")
                if(error STREQUAL "")
                    set(error "git failed in ${source_dir}")
                endif()
            elseif(head MATCHES "^([0-9a-f]+) ([0-9]+)$")
                set(commit "${CMAKE_MATCH_1}")
                set(commit_time "${CMAKE_MATCH_2}")
            else()
                set(error "git log gave '${head}'")
            endif()
        endif()
    endif()
    set(${prefix}_COMMIT "${commit}" PARENT_SCOPE)
    set(${prefix}_COMMIT_TIME "${commit_time}" PARENT_SCOPE)
    set(${prefix}_CHANGES "${changes}" PARENT_SCOPE)
    set(${prefix}_GIT_ERROR "${error}" PARENT_SCOPE)
endfunction()

# How many commits HEAD is past the release that VERSION-LINE names (such as
# "project(shellfolders VERSION 1.3.0"): the release is the last commit that
# changed how often CMakeLists.txt holds that text, so no tag is needed. Sets
# PREFIX_SINCE_RELEASE to the count, 0 at the release itself, or to "" where
# git cannot count: no such commit, or a shallow clone whose history stops
# at or after the release, where the first commit it holds seems to add the
# line and a merge's other side may be cut off.
function(shellfolders_commits_since_release source_dir version_line prefix)
    set(${prefix}_SINCE_RELEASE "" PARENT_SCOPE)
    set(git "${GIT_EXECUTABLE}" --no-optional-locks)
    execute_process(COMMAND ${git} log -1 --format=%H "-S${version_line}" -- CMakeLists.txt
        WORKING_DIRECTORY "${source_dir}"
        OUTPUT_VARIABLE release OUTPUT_STRIP_TRAILING_WHITESPACE
        RESULT_VARIABLE failed ERROR_QUIET)
    if(failed OR NOT release MATCHES "^[0-9a-f]+$")
        return()
    endif()
    execute_process(COMMAND ${git} rev-list ${release}..HEAD
        WORKING_DIRECTORY "${source_dir}"
        OUTPUT_VARIABLE commits RESULT_VARIABLE failed ERROR_QUIET)
    if(failed)
        return()
    endif()
    string(REGEX MATCHALL "[0-9a-f]+" commits "${commits}")
    execute_process(COMMAND ${git} rev-parse --git-path shallow
        WORKING_DIRECTORY "${source_dir}"
        OUTPUT_VARIABLE shallow OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    if(shallow)
        file(REAL_PATH "${shallow}" shallow BASE_DIRECTORY "${source_dir}")
    endif()
    if(shallow AND EXISTS "${shallow}")
        file(STRINGS "${shallow}" cut_off)
        foreach(commit IN LISTS cut_off)
            if(commit STREQUAL release OR commit IN_LIST commits)
                return()
            endif()
        endforeach()
    endif()
    list(LENGTH commits count)
    set(${prefix}_SINCE_RELEASE ${count} PARENT_SCOPE)
endfunction()
