# Run by cpack once it has made the .deb (CPACK_POST_BUILD_SCRIPTS): packs
# the staged files and CPack's control files again with dpkg-deb, as Debian
# builds its own packages, with nothing of the machine or the moment in it:
# entries sorted by name, owned by root, every time the release time stamp,
# directories and the program 0755, other files 0644 (the builder's umask
# would otherwise reach the archive's members).
if(NOT CPACK_SHELLFOLDERS_DPKG_DEB)
    message(FATAL_ERROR "the .deb is packed with dpkg-deb (Debian: apt install dpkg)")
endif()
set(stage "${CPACK_TEMPORARY_DIRECTORY}")
set(root "${stage}.root")
file(REMOVE_RECURSE "${root}")
file(MAKE_DIRECTORY "${root}/DEBIAN")
file(RENAME "${stage}${CPACK_PACKAGING_INSTALL_PREFIX}" "${root}${CPACK_PACKAGING_INSTALL_PREFIX}")
foreach(control IN ITEMS control md5sums)
    file(COPY_FILE "${stage}/${control}" "${root}/DEBIAN/${control}")
endforeach()

set(private_mode OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
set(public_mode ${private_mode} OWNER_EXECUTE GROUP_EXECUTE WORLD_EXECUTE)
file(GLOB_RECURSE dirs LIST_DIRECTORIES true "${root}/*")
file(GLOB_RECURSE files LIST_DIRECTORIES false "${root}/*")
list(REMOVE_ITEM dirs ${files})
file(CHMOD ${root} ${dirs} PERMISSIONS ${public_mode})
foreach(file IN LISTS files)
    if(file MATCHES "/bin/[^/]+$")
        file(CHMOD "${file}" PERMISSIONS ${public_mode})
    else()
        file(CHMOD "${file}" PERMISSIONS ${private_mode})
    endif()
endforeach()

set(ENV{SOURCE_DATE_EPOCH} ${CPACK_SHELLFOLDERS_SOURCE_DATE_EPOCH})
set(ENV{LC_ALL} C)
execute_process(COMMAND touch --no-dereference --date=@${CPACK_SHELLFOLDERS_SOURCE_DATE_EPOCH}
        ${root} ${dirs} ${files} COMMAND_ERROR_IS_FATAL ANY)
list(GET CPACK_PACKAGE_FILES 0 deb)
file(REMOVE "${deb}")
# In the build's own release folder, the package of an earlier commit goes,
# so that it holds one to install (a folder given to cpack -B is left alone).
if(CPACK_PACKAGE_DIRECTORY STREQUAL CPACK_SHELLFOLDERS_RELEASE_DIR)
    file(GLOB earlier "${CPACK_PACKAGE_DIRECTORY}/${CPACK_PACKAGE_NAME}_*.deb")
    if(earlier)
        file(REMOVE ${earlier})
    endif()
endif()
execute_process(COMMAND "${CPACK_SHELLFOLDERS_DPKG_DEB}" --root-owner-group -Zgzip
        --build "${root}" "${deb}"
    OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
file(REMOVE_RECURSE "${root}")
