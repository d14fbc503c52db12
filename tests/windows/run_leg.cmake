# One Windows leg of the native suite, in two steps. STEP=build configures
# BUILD with the settings of the configure preset PRESET (`windows` or
# `windows-ucrt`) but in a folder of the native test run's own, and builds
# it; STEP=test runs its suite under wine. When the suite fails, the step
# ends by naming each inner test that failed with the first lines of its
# error; the whole output of the failed tests comes above that.
# Takes -DSTEP=build|test -DSOURCE=<source folder> -DPRESET=<configure preset>
# -DBUILD=<folder> and -DWINE_PREFIX=<a made wine prefix for every wine
# program of the leg>, or an empty one for a prefix of the leg's own.
cmake_minimum_required(VERSION 3.20)
include("${CMAKE_CURRENT_LIST_DIR}/failed_tests.cmake")

# Configuring and building print a lot; show it only when that step fails.
function(run_step what)
    execute_process(COMMAND ${ARGN} OUTPUT_VARIABLE output ERROR_VARIABLE output RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "${what} failed (status ${status}):\n${output}")
    endif()
endfunction()

if(STEP STREQUAL "build")
    run_step("configuring ${BUILD} with the ${PRESET} preset's settings"
        "${CMAKE_COMMAND}" --preset "${PRESET}" -S "${SOURCE}" -B "${BUILD}" "-DGEN_WINE_PREFIX=${WINE_PREFIX}")
    run_step("building ${BUILD}" "${CMAKE_COMMAND}" --build "${BUILD}")
    return()
elseif(NOT STEP STREQUAL "test")
    message(FATAL_ERROR "-DSTEP must be build or test")
endif()

# As the test presets run it, and with a JUnit file for each test's output.
set(junit "${BUILD}/Testing/leg.xml")
file(REMOVE "${junit}")
execute_process(
    COMMAND "${CMAKE_CTEST_COMMAND}" --test-dir "${BUILD}" --output-on-failure -j 8 --no-tests=error
        --output-junit "${junit}"
    OUTPUT_VARIABLE output ERROR_VARIABLE output ECHO_OUTPUT_VARIABLE ECHO_ERROR_VARIABLE
    RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    if(output MATCHES "([0-9]+) tests? failed out of ([0-9]+)")
        set(what "${CMAKE_MATCH_1} of ${CMAKE_MATCH_2} tests failed")
    else()
        set(what "ctest failed (status ${status})")
    endif()
    failed_tests_summary(summary "${output}" "${junit}")
    # Every line indented, so that CMake prints it as it is instead of
    # wrapping it as a paragraph.
    string(REGEX REPLACE "([^\n]*\n)" "    \\1" summary "${summary}")
    message(FATAL_ERROR " ${what} in the ${PRESET} build in ${BUILD}:\n${summary}")
endif()
