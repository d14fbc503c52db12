# After a CTest run, the reason of each skipped test is printed, one line
# each, as the README says: cmake/skip_reasons.cmake read on a log as CTest
# writes it (skip_reasons/), with a skip of each kind the suite makes (a
# stand-in, a pytest row, a GoogleTest test) and a test that passes with
# "skipped" in its output. .ci/run checks the same lines in the test
# command's own output. Takes -DSOURCE=<checkout>.
cmake_minimum_required(VERSION 3.20)

execute_process(COMMAND "${CMAKE_COMMAND}" "-DBUILD=${SOURCE}/tests/docs/skip_reasons"
        -P "${SOURCE}/cmake/skip_reasons.cmake"
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "skip_reasons.cmake failed (status ${status}):\n${out}")
endif()

set(wanted "Why each was skipped:
  stand_in: a tool is missing; brackets [1] and a ; stay (Debian: apt-get install tool)
  pytest_row: pytest's reason
  gtest_test: GoogleTest's reason
")
if(NOT out STREQUAL wanted)
    message(FATAL_ERROR "the reasons are not one line each, as:\n${wanted}\nThey are:\n${out}")
endif()
