# Run by cpack before it packs a release build: the checkout must still be
# the commit it was configured at, with no changes, or the package would
# name a source it was not built from.
include(${CMAKE_CURRENT_LIST_DIR}/git-state.cmake)
shellfolders_git_state("${CPACK_SHELLFOLDERS_SOURCE_DIR}" now)
if(NOT now_COMMIT STREQUAL CPACK_SHELLFOLDERS_COMMIT)
    message(FATAL_ERROR "The checkout is at commit '${now_COMMIT}', not at "
        "${CPACK_SHELLFOLDERS_COMMIT}, which the release was configured and built "
        "at: build it again from the configure step. ${now_GIT_ERROR}")
elseif(now_CHANGES)
    message(FATAL_ERROR "A release is packed from a commit exactly, and these tracked "
        "files have changed since the release was configured:\n${now_CHANGES}\n"
        "Commit or stash them, then build it again from the configure step.")
endif()
