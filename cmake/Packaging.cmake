# What `cmake --install` lays out and `cpack` packs: the program, the README
# and the checksum list of the data set this build writes, so that whoever
# downloads the program can check a run of it. A Windows program sits at the
# top of its folder; elsewhere it goes into bin/.
if(WIN32)
    install(TARGETS gen RUNTIME DESTINATION .)
else()
    install(TARGETS gen)
endif()
install(FILES README.md DESTINATION .)
if(GEN_DATA_SET)
    install(FILES "checksums/${GEN_DATA_SET}.sha256" DESTINATION checksums)
endif()

# gen-<version>-win64.zip or gen-<version>-Linux.tar.gz, written into the build
# folder. `tar xf` unpacks into the current folder, so the tarball brings its
# own top folder; Windows' "Extract All" makes a folder named after the zip
# already, so the zip holds the files themselves.
if(WIN32)
    set(CPACK_GENERATOR ZIP)
    set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
else()
    set(CPACK_GENERATOR TGZ)
endif()
set(CPACK_PACKAGE_DIRECTORY "${CMAKE_BINARY_DIR}")
set(CPACK_STRIP_FILES ON)
include(CPack)
