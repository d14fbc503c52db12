# What `cmake --install` lays out and `cpack` packs: the program, a guide for
# whoever downloaded it (packaging/guide-*.txt.in, shipped as README.txt; the
# repository's README.md is for its developers), the licence, and the
# checksum list of the data set this build writes, so that a run can be
# checked. The layout is GNUInstallDirs', by default
#   bin/gen  share/doc/gen/README.txt  share/doc/gen/LICENSE  share/gen/glibc.sha256
# except on Windows, where a program's folder holds everything at its top.
include(GNUInstallDirs)

# gen-<version>-win64.zip or gen-<version>-Linux.tar.gz, written into the build
# folder. `tar xf` unpacks into the current folder, so the tarball brings its
# own top folder; Windows' "Extract All" makes a folder named after the zip
# already, so the zip holds the files themselves. The name is CPack's default,
# spelled out because the guide names that folder (and include(CPack) leaves
# CPACK_PACKAGE_FILE_NAME set to the source package's name).
if(WIN32)
    set(CPACK_GENERATOR ZIP)
    set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
    if(CMAKE_SIZEOF_VOID_P EQUAL 8)
        set(CPACK_SYSTEM_NAME win64)
    else()
        set(CPACK_SYSTEM_NAME win32)
    endif()
else()
    set(CPACK_GENERATOR TGZ)
    set(CPACK_SYSTEM_NAME "${CMAKE_SYSTEM_NAME}")
endif()
set(GEN_PACKAGE_FOLDER "${PROJECT_NAME}-${PROJECT_VERSION}-${CPACK_SYSTEM_NAME}")
set(CPACK_PACKAGE_FILE_NAME "${GEN_PACKAGE_FOLDER}")
set(CPACK_PACKAGE_DIRECTORY "${CMAKE_BINARY_DIR}")
set(CPACK_STRIP_FILES ON)
include(CPack)

if(WIN32)
    set(GEN_PROGRAM_DESTINATION .)
    set(GEN_DOC_DESTINATION .)
    set(GEN_SUMS_DESTINATION .)
    set(guide_template guide-windows.txt.in)
else()
    set(GEN_PROGRAM_DESTINATION "${CMAKE_INSTALL_BINDIR}")
    set(GEN_DOC_DESTINATION "${CMAKE_INSTALL_DOCDIR}")
    set(GEN_SUMS_DESTINATION "${CMAKE_INSTALL_DATADIR}/gen")
    set(guide_template guide-linux.txt.in)
endif()
# The guide gives the paths a user types: the package's folder and the
# destinations above. Where checksums/ has no list for this C library's set
# (cmake/DataSet.cmake), none is shipped and the Linux guide names none.
set(GEN_SUMS_NAME "${GEN_DATA_SET}.sha256")
if(GEN_DATA_SET)
    set(GEN_GUIDE_SUMS_ENTRY "\n  the checksum list:   ${GEN_SUMS_DESTINATION}/${GEN_SUMS_NAME}")
    string(CONCAT GEN_GUIDE_CHECKING
        "In the folder that received the files:\n\n"
        "  sha256sum -c /path/to/${GEN_PACKAGE_FOLDER}/${GEN_SUMS_DESTINATION}/${GEN_SUMS_NAME}\n\n"
        "All 32 lines must end in OK. Every run of this program writes the same bytes.\n"
        "The Windows program, gen.exe, writes another set, equally valid, and ships\n"
        "the list of that set: check each set against its own program's list.")
else()
    set(GEN_GUIDE_SUMS_ENTRY "")
    string(CONCAT GEN_GUIDE_CHECKING
        "Every run of this program writes the same bytes: run it twice and compare.\n"
        "Its C library draws a set of its own, for which no checksum list is\n"
        "published, so none comes with it. The Windows program, gen.exe, and the\n"
        "Linux program built with glibc each ship the list of their set.")
endif()
set(guide "${CMAKE_BINARY_DIR}/packaging/README.txt")
configure_file("${PROJECT_SOURCE_DIR}/packaging/${guide_template}" "${guide}" @ONLY)

install(TARGETS gen RUNTIME DESTINATION "${GEN_PROGRAM_DESTINATION}")
install(FILES "${guide}" LICENSE DESTINATION "${GEN_DOC_DESTINATION}")
if(GEN_DATA_SET)
    install(FILES "checksums/${GEN_SUMS_NAME}" DESTINATION "${GEN_SUMS_DESTINATION}")
endif()
