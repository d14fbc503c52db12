# The package as a user gets it: made by cpack and unpacked into an empty
# folder, it holds the program, its guide, the licence and the checksum list
# and nothing else; the guide gives the paths a user types to run the program
# and check its data, true for this package; and the program, run in another
# empty folder, writes the set that list describes.
# Takes -DCPACK=<cpack> -DCPACK_CONFIG=<CPackConfig.cmake> -DBUILD_CONFIG=<config>
# -DWORK=<folder> -DPACKAGE=<archive's file name> -DTOP=<its top folder, or empty>
# -DPROGRAM, -DGUIDE, -DLICENSE, -DSUMS=<each file's path below the top; SUMS
# empty where checksums/ has no list for this C library, and none is shipped>
# and the arguments of the other end-to-end scripts.
set(unpacked "${WORK}/unpacked")
if(TOP)
    set(unpacked_top "${unpacked}/${TOP}")
else()
    set(unpacked_top "${unpacked}")
endif()
set(GEN "${unpacked_top}/${PROGRAM}")
include("${CMAKE_CURRENT_LIST_DIR}/common.cmake")
include("${CMAKE_CURRENT_LIST_DIR}/shipped_files.cmake")
include("${CMAKE_CURRENT_LIST_DIR}/../data/sums.cmake")

fresh_folder("${WORK}")
execute_process(
    COMMAND "${CPACK}" --config "${CPACK_CONFIG}" -C "${BUILD_CONFIG}" -B "${WORK}/cpack"
    OUTPUT_VARIABLE cpack_output
    ERROR_VARIABLE cpack_output
    RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "cpack failed (status ${status}):\n${cpack_output}")
endif()
set(archive "${WORK}/cpack/${PACKAGE}")
if(NOT EXISTS "${archive}")
    file(GLOB made RELATIVE "${WORK}/cpack" "${WORK}/cpack/*")
    message(FATAL_ERROR "cpack did not make ${PACKAGE}; its folder holds: ${made}")
endif()

file(MAKE_DIRECTORY "${unpacked}")
execute_process(COMMAND "${CMAKE_COMMAND}" -E tar xf "${archive}"
    WORKING_DIRECTORY "${unpacked}" COMMAND_ERROR_IS_FATAL ANY)
set(shipped "${PROGRAM}" "${GUIDE}" "${LICENSE}" ${SUMS})
set(in_archive ${shipped})
if(TOP)
    list(TRANSFORM in_archive PREPEND "${TOP}/")
endif()
expect_tree("${unpacked}" ${in_archive})

# The guide lists every file by its path in the package, and spells out the
# program's and the list's full paths under a placeholder for where the user
# put the folder: the tarball's own top folder, or the one Windows' "Extract
# All" names after the zip.
if(TOP)
    set(typed_folder "/path/to/${TOP}/")
    set(separator "/")
else()
    string(REGEX REPLACE "\\.zip$" "" zip_folder "${PACKAGE}")
    set(typed_folder "C:\\path\\to\\${zip_folder}\\")
    set(separator "\\")
endif()
set(named "")
foreach(path ${shipped})
    string(REPLACE "/" "${separator}" path "${path}")
    list(APPEND named "${path}")
endforeach()
string(REPLACE "/" "${separator}" typed_program "${typed_folder}${PROGRAM}")
set(typed_sums "")
if(SUMS)
    string(REPLACE "/" "${separator}" typed_sums "${typed_folder}${SUMS}")
else()
    expect_guide_silent_on_sums("${unpacked_top}/${GUIDE}")
endif()
expect_guide_names("${unpacked_top}/${GUIDE}" ${named} "${typed_program}" ${typed_sums})

expect_shipped_run("${WORK}/data" "${unpacked_top}" "${SUMS}")
if(SUMS)
    expect_sha256sum_ok("${WORK}/data" "${unpacked_top}/${SUMS}")
endif()
