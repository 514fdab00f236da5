# The package a Debian user installs with apt: the native program and its
# manual page under /usr, made by cpack from the native build.
set(SHELLFOLDERS_MAINTAINER "The shellfolders project <shellfolders@example.org>"
    CACHE STRING "The Maintainer field of the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_VERSION "${SHELLFOLDERS_FULL_VERSION}") # the release's only at its commit
set(CPACK_SHELLFOLDERS_RELEASE "${PROJECT_VERSION}")
set(CPACK_PACKAGE_DIRECTORY "${CMAKE_BINARY_DIR}/release")
set(CPACK_SHELLFOLDERS_RELEASE_DIR "${CPACK_PACKAGE_DIRECTORY}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT) # shellfolders_<version>_<arch>.deb
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${SHELLFOLDERS_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# wine, whose registry it reads (it runs without); bash-completion, whose
# loader reads the completion that the package ships.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "bash-completion, wine")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "show where the special folders of the current Wine user lie")
set(CPACK_PACKAGE_DESCRIPTION [[
shellfolders prints the fourteen shell folders (desktop, documents, start
menu and the rest) that the Windows registry of the current Wine user
records, as the Windows program of the same name does under Wine. It reads
Wine's user.reg itself, only reading, without starting Wine.]])

find_program(DPKG_SHLIBDEPS dpkg-shlibdeps)
if(DPKG_SHLIBDEPS)
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
    set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6 (>= 2.34)") # what dpkg-shlibdeps finds here
endif()

# What Debian's policy asks beyond the install rules: the program without the
# compiler's notes, a gzipped manual page and Debian changelog, the licence as
# the package's copyright file, lintian's overrides; then the same bytes from
# every build of one commit.
set(CPACK_PRE_BUILD_SCRIPTS ${SHELLFOLDERS_RELEASE_CHECK}
    "${CMAKE_CURRENT_LIST_DIR}/packaging-deb-policy.cmake")
set(CPACK_POST_BUILD_SCRIPTS "${CMAKE_CURRENT_LIST_DIR}/reproducible-deb.cmake")
set(CPACK_SHELLFOLDERS_BUILDINFO "${SHELLFOLDERS_BUILDINFO}")
set(CPACK_SHELLFOLDERS_GZIP "${SHELLFOLDERS_GZIP}")
set(CPACK_SHELLFOLDERS_DPKG_DEB "${SHELLFOLDERS_DPKG_DEB}")
set(CPACK_SHELLFOLDERS_STRIP "${CMAKE_STRIP}")
set(CPACK_SHELLFOLDERS_AWK "${SHELLFOLDERS_AWK}")
include(CPack)
