# Run by cpack once it has made the zip (CPACK_POST_BUILD_SCRIPTS): packs the
# staged files again into that zip, with nothing of the machine or the moment
# in it, before cpack takes its checksum. Entries in the byte order of their
# names, no directory entries, the exe 0755 and the rest 0644, every entry's
# time the release time stamp (a zip holds a local time: UTC here), and no
# extra fields (zip -X: no owner, no access or change times).
if(NOT CPACK_SHELLFOLDERS_ZIP)
    message(FATAL_ERROR "the release zip is made with Info-ZIP's zip (Debian: apt install zip)")
endif()
set(stage "${CPACK_TEMPORARY_DIRECTORY}")
get_filename_component(top "${stage}" DIRECTORY)
file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE "${top}" "${stage}/*")
foreach(file IN LISTS files)
    set(mode OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
    if(file MATCHES "\\.exe$")
        list(APPEND mode OWNER_EXECUTE GROUP_EXECUTE WORLD_EXECUTE)
    endif()
    file(CHMOD "${top}/${file}" FILE_PERMISSIONS ${mode})
endforeach()

set(ENV{TZ} UTC)
set(ENV{LC_ALL} C)
execute_process(COMMAND touch --no-dereference --date=@${CPACK_SHELLFOLDERS_SOURCE_DATE_EPOCH} ${files}
    WORKING_DIRECTORY "${top}" COMMAND_ERROR_IS_FATAL ANY)
list(GET CPACK_PACKAGE_FILES 0 zip)
file(REMOVE "${zip}") # zip would add to it
# In the build's own release folder, the zip of an earlier commit goes, so
# that it holds one release (a folder given to cpack -B is left alone).
if(CPACK_PACKAGE_DIRECTORY STREQUAL CPACK_SHELLFOLDERS_RELEASE_DIR)
    file(GLOB earlier "${CPACK_PACKAGE_DIRECTORY}/${CPACK_PACKAGE_NAME}-*-win32.zip"
        "${CPACK_PACKAGE_DIRECTORY}/${CPACK_PACKAGE_NAME}-*-win32.zip.sha256")
    if(earlier)
        file(REMOVE ${earlier})
    endif()
endif()
execute_process(COMMAND "${CPACK_SHELLFOLDERS_ZIP}" -q -X -D "${zip}" ${files}
    WORKING_DIRECTORY "${top}" COMMAND_ERROR_IS_FATAL ANY)
