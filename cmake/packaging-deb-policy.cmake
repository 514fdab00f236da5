# Run by cpack on the staged files of the Debian package, before packing:
# Debian's policy wants the manual page and the changelog gzipped (-9, with
# no name or time in them) and the licence as
# /usr/share/doc/<package>/copyright; the build's description goes beside.
set(root "${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")
set(doc "${root}/share/doc/${CPACK_PACKAGE_NAME}")
file(MAKE_DIRECTORY "${doc}")
file(COPY_FILE "${CPACK_SHELLFOLDERS_SOURCE_DIR}/LICENSE" "${doc}/copyright")
file(COPY_FILE "${CPACK_SHELLFOLDERS_SOURCE_DIR}/CHANGELOG.md" "${doc}/changelog")
file(COPY_FILE "${CPACK_SHELLFOLDERS_BUILDINFO}" "${doc}/BUILDINFO.txt")
file(GLOB pages "${root}/share/man/man1/*.1")
foreach(file IN LISTS pages ITEMS "${doc}/changelog")
    execute_process(COMMAND "${CPACK_SHELLFOLDERS_GZIP}" -9nf "${file}" COMMAND_ERROR_IS_FATAL ANY)
endforeach()
