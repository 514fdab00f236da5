# The one time the release carries, in the exe's PE header and on every
# entry of the zip and the .deb, so that a rebuild of the same source gives
# the same bytes: SOURCE_DATE_EPOCH when set, else the commit's time, else a
# fixed date. Sets SHELLFOLDERS_SOURCE_DATE_EPOCH (seconds since 1970, UTC)
# and SHELLFOLDERS_SOURCE_DATE_EPOCH_FROM (where it came from).
# usage: shellfolders_source_date_epoch(COMMIT-TIME), empty where there is none
function(shellfolders_source_date_epoch commit_time)
    set(zip_epoch 315532800) # 1980-01-01 00:00 UTC, the earliest a zip entry can hold
    if(DEFINED ENV{SOURCE_DATE_EPOCH})
        set(epoch "$ENV{SOURCE_DATE_EPOCH}")
        set(epoch_from "SOURCE_DATE_EPOCH")
    elseif(commit_time)
        set(epoch "${commit_time}")
        set(epoch_from "the commit")
    else()
        set(epoch ${zip_epoch})
        set(epoch_from "a fixed date: no commit to take it from")
    endif()
    if(NOT epoch MATCHES "^[0-9]+$")
        message(FATAL_ERROR "SOURCE_DATE_EPOCH is not a count of seconds: '${epoch}'")
    endif()
    if(epoch LESS zip_epoch)
        set(epoch ${zip_epoch})
    endif()
    set(SHELLFOLDERS_SOURCE_DATE_EPOCH ${epoch} PARENT_SCOPE)
    set(SHELLFOLDERS_SOURCE_DATE_EPOCH_FROM "${epoch_from}" PARENT_SCOPE)
endfunction()
