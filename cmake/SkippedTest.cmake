# gen_add_skipped_test(NAME REASON [QUIET]): a stand-in for the test NAME that
# CTest reports as skipped, printing "NAME skipped: REASON". For a tool that
# is missing, REASON says what to install, and configuring warns of it too;
# QUIET leaves the warning out where the skip is in the build's nature (a
# sanitized build, a C library without a checksum list).
function(gen_add_skipped_test name reason)
    cmake_parse_arguments(PARSE_ARGV 2 arg "QUIET" "" "")
    if(NOT arg_QUIET)
        message(WARNING "${name} will be skipped: ${reason}")
    endif()
    add_test(NAME ${name} COMMAND "${CMAKE_COMMAND}" -E echo "${name} skipped: ${reason}")
    set_tests_properties(${name} PROPERTIES SKIP_REGULAR_EXPRESSION "${name} skipped: ")
endfunction()

# gen_skip_build(NAME REASON): a test build that cannot be made here (its
# compiler missing) is the one test NAME, reported as skipped, so that the
# test command passes without it; any other build stops, saying REASON. A
# macro, for include(CTest) to act in the caller's scope; the caller then
# returns.
macro(gen_skip_build name reason)
    include(CTest)
    if(NOT BUILD_TESTING)
        message(FATAL_ERROR "${reason}")
    endif()
    gen_add_skipped_test(${name} "${reason}")
endmacro()

# gen_add_gtests(TARGET PREFIX): GoogleTest's tests of TARGET, each a test
# named PREFIX<Suite>.<Test>, reported as skipped where it calls GTEST_SKIP().
function(gen_add_gtests target prefix)
    gtest_add_tests(TARGET ${target} TEST_PREFIX "${prefix}" TEST_LIST tests)
    set_tests_properties(${tests} PROPERTIES SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]")
endfunction()

# CTest's summary names the skipped tests but not why; after every run in
# this tree, skip_reasons.cmake prints one line for each with its reason, and
# then each leg of GEN_LEGS that ran gives its own summary (tests/legs/).
set(GEN_LEGS "" CACHE STRING "The presets whose trees this one builds and runs, each as one test (tests/legs/)")
string(REPLACE ";" "," legs "${GEN_LEGS}")  # a list in CTEST_CUSTOM_POST_TEST would split the command
file(CONFIGURE OUTPUT "${CMAKE_BINARY_DIR}/CTestCustom.cmake" CONTENT [[
# Made by cmake/SkippedTest.cmake: after the tests, why each skipped one was, and each leg's summary.
set(CTEST_CUSTOM_POST_TEST "\"@CMAKE_COMMAND@\" \"-DBUILD=@CMAKE_BINARY_DIR@\" -P \"@CMAKE_CURRENT_LIST_DIR@/skip_reasons.cmake\"")
if(NOT "@legs@" STREQUAL "")
    list(APPEND CTEST_CUSTOM_POST_TEST "\"@CMAKE_COMMAND@\" \"-DBUILD=@CMAKE_BINARY_DIR@\" \"-DLEGS=@legs@\" -P \"@PROJECT_SOURCE_DIR@/tests/legs/summaries.cmake\"")
endif()
]] @ONLY)
