# problem.program_cache: the tools compile each of the problem's programs
# once into the user's cache and take it from there after. With an empty
# cache of its own, a first data_report compiles every source of the
# problem, through a stand-in for $CXX that logs each compile and runs the
# real compiler, and keeps one program per source; a second compiles
# nothing and reports the same. Takes -DDATA_REPORT=<data_report>
# -DPROBLEM=<the problem's folder> -DDATA=<a clean run's folder> -DWORK=<a folder it owns>.
cmake_minimum_required(VERSION 3.20)
include("${CMAKE_CURRENT_LIST_DIR}/common.cmake")
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")

find_program(real_cxx NAMES c++ g++ clang++)
if(NOT real_cxx)
    message(FATAL_ERROR "no C++ compiler (c++) to compile the problem's programs with")
endif()
set(log "${WORK}/compiles.log")
file(WRITE "${log}" "")
file(WRITE "${WORK}/logging/c++"
    "#!/bin/sh\n"
    "case \" $* \" in *' -o '*) printf '%s\\n' \"$*\" >> '${log}' ;; esac\n"
    "exec '${real_cxx}' \"$@\"\n")
file(CHMOD "${WORK}/logging/c++" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)

file(GLOB wrong_answers "${PROBLEM}/submissions/wrong_answer/*.cpp")
list(LENGTH wrong_answers sources)
math(EXPR sources "${sources} + 2")  # and the validator and the model
set(env "XDG_CACHE_HOME=${WORK}/cache" "CXX=${WORK}/logging/c++")

run_tool("${CMAKE_COMMAND}" -E env ${env} "${DATA_REPORT}" "${DATA}")
set(first_report "${run_out}")
set(run_out "")  # the report; its lines are report.clean_data's to check
expect_run(first_run 0)
file(STRINGS "${log}" compiles)
list(LENGTH compiles compiled)
file(GLOB kept "${WORK}/cache/gen-tools/programs/*")
list(LENGTH kept kept_count)
if(NOT compiled EQUAL sources OR NOT kept_count EQUAL sources)
    fail("the first run compiled ${compiled} and kept ${kept_count} programs, not ${sources} each: ${compiles}")
endif()

run_tool("${CMAKE_COMMAND}" -E env ${env} "${DATA_REPORT}" "${DATA}")
if(NOT run_out STREQUAL first_report)
    fail("the second run reported otherwise:\n${run_out}\nagainst\n${first_report}")
endif()
set(run_out "")
expect_run(second_run 0)
file(STRINGS "${log}" compiles)
list(LENGTH compiles after)
if(NOT after EQUAL compiled)
    fail("the second run compiled again, with its programs in the cache: ${compiles}")
endif()
report_failures("data_report with a cache of its own")
