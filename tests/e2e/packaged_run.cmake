# The package as a user gets it: made by cpack, unpacked into an empty folder,
# it holds the program, the README and the checksum list and nothing else, and
# its program, run in another empty folder, writes the set that list describes.
# Takes -DCPACK=<cpack> -DCPACK_CONFIG=<CPackConfig.cmake> -DBUILD_CONFIG=<config>
# -DWORK=<folder> -DPACKAGE=<archive's file name> -DTOP=<its top folder, or empty>
# -DPROGRAM=<program's path in it> -DSUMS=<checksum list's path in it>
# and -DEMULATOR as the other scripts.
set(unpacked "${WORK}/unpacked")
if(TOP)
    set(unpacked_top "${unpacked}/${TOP}")
else()
    set(unpacked_top "${unpacked}")
endif()
set(GEN "${unpacked_top}/${PROGRAM}")
include("${CMAKE_CURRENT_LIST_DIR}/common.cmake")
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
file(GLOB_RECURSE got LIST_DIRECTORIES false RELATIVE "${unpacked}" "${unpacked}/*")
set(expected "${PROGRAM}" README.md "${SUMS}")
if(TOP)
    list(TRANSFORM expected PREPEND "${TOP}/")
endif()
list(SORT got)
list(SORT expected)
if(NOT got STREQUAL expected)
    message(FATAL_ERROR "${PACKAGE} holds\n  ${got}\nexpected exactly\n  ${expected}")
endif()

set(data "${WORK}/data")
fresh_folder("${data}")
run_gen("${data}")
expect_clean_exit()
expect_entries("${data}" ${CASE_FILES})
expect_listed_sums("${data}" "${unpacked_top}/${SUMS}")
