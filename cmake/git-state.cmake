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
