# The release a Windows user takes: a zip of the exe, the README, the
# licence, the changelog and the build's description, with its SHA-256
# beside it. Built twice from the same commit, it is the same bytes, so
# anyone can check ours by rebuilding it.
install(FILES README.md LICENSE CHANGELOG.md ${SHELLFOLDERS_BUILDINFO} DESTINATION .)

if(MINGW)
    # ld stamps the PE header (and so its checksum) with SOURCE_DATE_EPOCH in
    # place of the time of the link. A new time stamp relinks the exe.
    set(epoch_file ${CMAKE_BINARY_DIR}/source-date-epoch.txt)
    file(CONFIGURE OUTPUT ${epoch_file} CONTENT "${SHELLFOLDERS_SOURCE_DATE_EPOCH}\n")
    set_target_properties(shellfolders PROPERTIES
        CXX_LINKER_LAUNCHER
            "${CMAKE_COMMAND};-E;env;SOURCE_DATE_EPOCH=${SHELLFOLDERS_SOURCE_DATE_EPOCH}"
        LINK_DEPENDS ${epoch_file})
endif()

# CPack's own zip takes each entry's times and owner from the staged files,
# so a script after it packs the same files again with those fixed.
set(CPACK_GENERATOR ZIP)
set(SHELLFOLDERS_PACKAGE_NAME "${PROJECT_NAME}-${SHELLFOLDERS_FULL_VERSION}-win32")
set(CPACK_PACKAGE_FILE_NAME "${SHELLFOLDERS_PACKAGE_NAME}")
set(CPACK_PACKAGE_CHECKSUM SHA256)
set(CPACK_PACKAGE_DIRECTORY "${CMAKE_BINARY_DIR}/release")
set(CPACK_SHELLFOLDERS_RELEASE_DIR "${CPACK_PACKAGE_DIRECTORY}")
set(CPACK_PRE_BUILD_SCRIPTS ${SHELLFOLDERS_RELEASE_CHECK})
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/reproducible-zip.cmake)
set(CPACK_SHELLFOLDERS_ZIP ${SHELLFOLDERS_ZIP})
include(CPack)
