# A Windows leg whose suite fails must say, at its end, which of the inner
# tests failed and why: run_leg.cmake runs failing_suite/ (a failing script,
# a GoogleTest-style failure, a failed fixture setup and the test it stops, a
# skipped and a passing test) as a leg, and its report must name exactly the
# four failures, each with the first lines of its error. The leg must also
# build in the folder it is given, with the preset's settings.
# Takes -DWORK=<a folder it owns>.
cmake_minimum_required(VERSION 3.20)

file(REMOVE_RECURSE "${WORK}")
file(COPY "${CMAKE_CURRENT_LIST_DIR}/failing_suite/" DESTINATION "${WORK}/source")
set(leg "${CMAKE_COMMAND}" "-DSOURCE=${WORK}/source" -DPRESET=suite "-DBUILD=${WORK}/build" -DWINE_PREFIX=)
execute_process(COMMAND ${leg} -DSTEP=build -P "${CMAKE_CURRENT_LIST_DIR}/run_leg.cmake"
    OUTPUT_VARIABLE output ERROR_VARIABLE output RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "building the leg failed (status ${status}):\n${output}")
endif()
execute_process(COMMAND ${leg} -DSTEP=test -P "${CMAKE_CURRENT_LIST_DIR}/run_leg.cmake"
    OUTPUT_VARIABLE output ERROR_VARIABLE output RESULT_VARIABLE status)

set(problems "")
if(status EQUAL 0)
    list(APPEND problems "the leg's suite passed")
endif()
if(NOT EXISTS "${WORK}/build/CMakeCache.txt" OR EXISTS "${WORK}/source/build")
    list(APPEND problems "the leg did not build in the folder it was given")
endif()

# The report is what follows the leg's own error line; ctest's output of the
# failed tests comes before it.
string(FIND "${output}" "4 of 6 tests failed in the suite build in ${WORK}/build:\n" at)
if(at EQUAL -1)
    list(APPEND problems "no line saying that 4 of the 6 tests failed")
    set(report "")
    set(before "${output}")
else()
    string(SUBSTRING "${output}" ${at} -1 report)
    string(SUBSTRING "${output}" 0 ${at} before)
endif()

# Each failure: its name and how it failed, then its first lines from where
# its error starts, in ctest's order of the failed tests.
string(CONCAT expected
    "      suite.script_error \\(Failed\\)\n"
    "          CMake Error at [^\n]*/script_error.cmake:2 \\(message\\):\n"
    "             .3.in differs from the checksum list\n"
    "             error line 2\n             error line 3\n             error line 4\n"
    "             error line 5\n             error line 6\n             error line 7\n"
    "          ... \\(the rest is in its output above\\)\n"
    "      suite.gtest_failure \\(Failed\\)\n"
    "          writers_test.cpp:12: Failure\n"
    "          Expected equality of these values:\n"
    "          \\[  FAILED  \\] Writers.Case \\(0 ms\\)\n"
    "      suite.setup \\(Failed\\)\n"
    "          \\(no output\\)\n"
    "      suite.needs_setup \\(Not Run\\)\n"
    "          Failed test dependencies: suite.setup\n")
if(NOT report MATCHES "\n${expected}")
    list(APPEND problems "the report is not the four failures with their first lines")
endif()
foreach(left_out "suite.skipped" "suite.preset_setting" "chatter before the error" "error line 9" "[ RUN")
    string(FIND "${report}" "${left_out}" found)
    if(NOT found EQUAL -1)
        list(APPEND problems "the report has \"${left_out}\"")
    endif()
endforeach()
string(FIND "${before}" "error line 9, the first beyond the summary" found)
if(found EQUAL -1)
    list(APPEND problems "the failed tests' whole output is not shown before the report")
endif()

if(problems)
    list(JOIN problems "\n  " problems)
    message(FATAL_ERROR "the leg's failure report is wrong:\n  ${problems}\nthe leg printed:\n${output}")
endif()
