# The one time the release carries, in the exe's PE header and on every
# entry of the zip, so that a rebuild of the same source gives the same
# bytes: SOURCE_DATE_EPOCH when set, else the last commit's time, else a
# fixed date. Sets SHELLFOLDERS_SOURCE_DATE_EPOCH (seconds since 1970, UTC).
function(shellfolders_source_date_epoch)
    set(zip_epoch 315532800) # 1980-01-01 00:00 UTC, the earliest a zip entry can hold
    if(DEFINED ENV{SOURCE_DATE_EPOCH})
        set(epoch "$ENV{SOURCE_DATE_EPOCH}")
        set(epoch_from "SOURCE_DATE_EPOCH")
    else()
        set(epoch ${zip_epoch})
        set(epoch_from "a fixed date: not a git checkout")
        if(EXISTS "${PROJECT_SOURCE_DIR}/.git")
            find_package(Git QUIET)
            if(Git_FOUND)
                execute_process(COMMAND "${GIT_EXECUTABLE}" log -1 --format=%ct
                    WORKING_DIRECTORY "${PROJECT_SOURCE_DIR}"
                    OUTPUT_VARIABLE commit_time OUTPUT_STRIP_TRAILING_WHITESPACE
                    RESULT_VARIABLE git_failed ERROR_VARIABLE git_error)
            endif()
            if(Git_FOUND AND NOT git_failed)
                set(epoch "${commit_time}")
                set(epoch_from "the last commit")
            else()
                message(WARNING "git cannot tell the last commit's time, so the release "
                    "is stamped with a fixed date. ${git_error}")
            endif()
        endif()
    endif()
    if(NOT epoch MATCHES "^[0-9]+$")
        message(FATAL_ERROR "SOURCE_DATE_EPOCH is not a count of seconds: '${epoch}'")
    endif()
    if(epoch LESS zip_epoch)
        set(epoch ${zip_epoch})
    endif()
    set(SHELLFOLDERS_SOURCE_DATE_EPOCH ${epoch} PARENT_SCOPE)
    message(STATUS "Release time stamp: ${epoch} (from ${epoch_from})")
endfunction()
shellfolders_source_date_epoch()
