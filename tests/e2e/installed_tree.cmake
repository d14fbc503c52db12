# The install as a packager stages it: `cmake --install` with the prefix
# /usr/local and DESTDIR pointing into a folder of the test's own lays out
# the program in bin/ and its guide, licence and checksum list under share/,
# and nothing else; the guide names the program's and the list's paths; and
# the installed program, run in an empty folder, writes the set of the
# installed list.
# Takes -DBUILD=<build folder> -DBUILD_CONFIG=<config> -DWORK=<folder>
# -DPROGRAM, -DGUIDE, -DLICENSE, -DSUMS=<each file's path below the prefix;
# SUMS empty where no checksum list is shipped> and -DCASES.
set(stage "${WORK}/stage")
set(prefix "${stage}/usr/local")
set(GEN "${prefix}/${PROGRAM}")
include("${CMAKE_CURRENT_LIST_DIR}/common.cmake")
include("${CMAKE_CURRENT_LIST_DIR}/shipped_files.cmake")
include("${CMAKE_CURRENT_LIST_DIR}/../data/sums.cmake")

fresh_folder("${WORK}")
set(ENV{DESTDIR} "${stage}")
execute_process(
    COMMAND "${CMAKE_COMMAND}" --install "${BUILD}" --config "${BUILD_CONFIG}" --prefix /usr/local
    OUTPUT_VARIABLE install_output
    ERROR_VARIABLE install_output
    RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "cmake --install failed (status ${status}):\n${install_output}")
endif()

set(installed "usr/local/${PROGRAM}" "usr/local/${GUIDE}" "usr/local/${LICENSE}")
if(SUMS)
    list(APPEND installed "usr/local/${SUMS}")
else()
    expect_guide_silent_on_sums("${prefix}/${GUIDE}")
endif()
expect_tree("${stage}" ${installed})
expect_guide_names("${prefix}/${GUIDE}" "${PROGRAM}" ${SUMS})

expect_shipped_run("${WORK}/data" "${prefix}" "${SUMS}")
