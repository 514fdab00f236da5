# Run by cpack on the staged files of the Debian package, before packing:
# Debian's policy wants the program without the compiler's notes (as dh_strip
# leaves it), the manual page and the changelog gzipped (-9, with no name or
# time in them), the changelog of a native package in Debian's own form, and
# the licence as /usr/share/doc/<package>/copyright; the build's description
# and lintian's overrides go beside.
set(root "${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")
set(doc "${root}/share/doc/${CPACK_PACKAGE_NAME}")
file(MAKE_DIRECTORY "${doc}" "${root}/share/lintian/overrides")
file(COPY_FILE "${CPACK_SHELLFOLDERS_SOURCE_DIR}/LICENSE" "${doc}/copyright")
file(COPY_FILE "${CPACK_SHELLFOLDERS_BUILDINFO}" "${doc}/BUILDINFO.txt")
file(COPY_FILE "${CMAKE_CURRENT_LIST_DIR}/packaging-deb.lintian-overrides"
    "${root}/share/lintian/overrides/${CPACK_PACKAGE_NAME}")

file(GLOB programs "${root}/bin/*")
foreach(program IN LISTS programs)
    execute_process(COMMAND "${CPACK_SHELLFOLDERS_STRIP}" --remove-section=.comment
            --remove-section=.note "${program}"
        COMMAND_ERROR_IS_FATAL ANY)
endforeach()

# The version carries no Debian revision: the project makes the package from
# its own source, so it is a native package, whose changelog.gz is a Debian
# changelog. It is CHANGELOG.md's releases, in that form, after an entry of
# the commit's own for a package of any commit but the release's, dated as
# the package is.
if(NOT CPACK_SHELLFOLDERS_AWK)
    message(FATAL_ERROR "the .deb's changelog is written with awk (Debian: apt install mawk)")
endif()
set(ENV{SOURCE_DATE_EPOCH} ${CPACK_SHELLFOLDERS_SOURCE_DATE_EPOCH})
string(TIMESTAMP date "%a, %d %b %Y %H:%M:%S +0000" UTC)
execute_process(COMMAND "${CMAKE_COMMAND}" -E env LC_ALL=C "${CPACK_SHELLFOLDERS_AWK}"
        -v "version=${CPACK_PACKAGE_VERSION}" -v "release=${CPACK_SHELLFOLDERS_RELEASE}"
        -v "date=${date}" -v "package=${CPACK_PACKAGE_NAME}"
        -v "maintainer=${CPACK_DEBIAN_PACKAGE_MAINTAINER}"
        -f "${CMAKE_CURRENT_LIST_DIR}/debian-changelog.awk"
        "${CPACK_SHELLFOLDERS_SOURCE_DIR}/CHANGELOG.md"
    OUTPUT_FILE "${doc}/changelog" COMMAND_ERROR_IS_FATAL ANY)

file(GLOB pages "${root}/share/man/man1/*.1")
foreach(file IN LISTS pages ITEMS "${doc}/changelog")
    execute_process(COMMAND "${CPACK_SHELLFOLDERS_GZIP}" -9nf "${file}" COMMAND_ERROR_IS_FATAL ANY)
endforeach()
