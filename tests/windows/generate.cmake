# The Windows data set from Linux: the `windows-release` configure preset and
# its `generate` target (what `cmake --workflow --preset generate-windows`
# runs), in a build folder of this test's own, made afresh, with gen.exe run
# in the wine prefix WINE_PREFIX. The build must print nothing but its own
# progress lines, and the data must be the set of the Windows checksum list.
# Takes -DSOURCE=<source folder> -DBUILD=<a folder it owns> -DSUMS=<windows.sha256>
# and -DWINE_PREFIX=<a made wine prefix>, or an empty one for a prefix of its own.
cmake_minimum_required(VERSION 3.20)
include("${CMAKE_CURRENT_LIST_DIR}/../data/sums.cmake")

file(REMOVE_RECURSE "${BUILD}")
execute_process(COMMAND "${CMAKE_COMMAND}" --preset windows-release -S "${SOURCE}" -B "${BUILD}"
        "-DGEN_WINE_PREFIX=${WINE_PREFIX}"
    OUTPUT_VARIABLE output ERROR_VARIABLE output RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "configuring failed (status ${status}):\n${output}")
endif()

execute_process(COMMAND "${CMAKE_COMMAND}" --build "${BUILD}" --target generate
    OUTPUT_VARIABLE output ERROR_VARIABLE output RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "the generate target failed (status ${status}):\n${output}")
endif()
# Ninja's progress lines, "[3/7] ...", are the build's own.
string(REGEX REPLACE "\\[[0-9]+/[0-9]+\\] [^\n]*\n" "" extra "${output}")
if(NOT extra STREQUAL "")
    message(FATAL_ERROR "the generate target printed more than its progress lines:\n${extra}")
endif()

file(GLOB written LIST_DIRECTORIES true RELATIVE "${BUILD}/data" "${BUILD}/data/*")
list(LENGTH written count)
if(NOT count EQUAL 32)
    message(FATAL_ERROR "${BUILD}/data holds ${count} entries, not the 32 case files: ${written}")
endif()
expect_listed_sums("${BUILD}/data" "${SUMS}")
