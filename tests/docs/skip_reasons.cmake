# After a CTest run, the reason of each skipped test is printed, one line
# each, as the README says: a small project with a skip of each kind the
# suite makes (a stand-in, a pytest row, a GoogleTest test) and a test that
# passes with "skipped" in its output is run by CTest itself, so that the
# format of CTest's log is the real one. Takes -DSOURCE=<checkout> -DWORK=<folder>.
cmake_minimum_required(VERSION 3.20)

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/project")
file(WRITE "${WORK}/project/print.cmake" "message(NOTICE \"\${TEXT}\")\n")
file(WRITE "${WORK}/project/CMakeLists.txt" [=[
cmake_minimum_required(VERSION 3.20)
project(skips LANGUAGES NONE)
enable_testing()
include("${SOURCE}/cmake/SkippedTest.cmake")
function(printing name text)
    add_test(NAME ${name} COMMAND "${CMAKE_COMMAND}" "-DTEXT=${text}" -P "${CMAKE_CURRENT_SOURCE_DIR}/print.cmake")
endfunction()
gen_add_skipped_test(stand_in "a tool is missing; brackets [1] and a ; stay (Debian: apt-get install tool)" QUIET)
printing(pytest_row "s [100%]\nSKIPPED [1] tests/tools/test_x.py:12: pytest's reason\n1 skipped in 0.01s")
set_tests_properties(pytest_row PROPERTIES SKIP_REGULAR_EXPRESSION "SKIPPED \\[1\\] ")
printing(gtest_test "[ RUN      ] A.B\nx.cpp:3: Skipped\nGoogleTest's reason\n[  SKIPPED ] A.B (0 ms)")
set_tests_properties(gtest_test PROPERTIES SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]")
printing(passing "gen_like skipped: nothing")
]=])

execute_process(COMMAND "${CMAKE_COMMAND}" -S "${WORK}/project" -B "${WORK}/build" "-DSOURCE=${SOURCE}"
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "the project does not configure:\n${out}")
endif()
execute_process(COMMAND "${CMAKE_CTEST_COMMAND}" --test-dir "${WORK}/build"
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "ctest failed (status ${status}):\n${out}")
endif()

set(wanted "Why each was skipped:
  stand_in: a tool is missing; brackets [1] and a ; stay (Debian: apt-get install tool)
  pytest_row: pytest's reason
  gtest_test: GoogleTest's reason
")
string(FIND "${out}" "${wanted}" at)
if(at EQUAL -1 OR out MATCHES "  passing: ")
    message(FATAL_ERROR "ctest's output lacks the reasons, one line each:\n${wanted}\nIt is:\n${out}")
endif()
