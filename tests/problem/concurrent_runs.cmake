# problem.concurrent_runs: runs of make_problem into the same OUT_DIR at the
# same time take turns: each ends with status 0, and OUT_DIR then holds one
# complete output, as its manifest lists it. Three places, each in a folder
# of its own, get three runs at once each, all nine at the same time, over
# an earlier output. Takes -DMAKE_PROBLEM=<make_problem> -DDATA=<a clean
# run's folder> -DWORK=<a folder it owns>.
cmake_minimum_required(VERSION 3.20)
include("${CMAKE_CURRENT_LIST_DIR}/common.cmake")
file(REMOVE_RECURSE "${WORK}")
set(places 1 2 3)
set(runs 3)

# The commands of one execute_process run at the same time, as a pipeline.
set(commands "")
foreach(place ${places})
    list(APPEND commands COMMAND "${MAKE_PROBLEM}" "${DATA}" "${WORK}/${place}/out")
endforeach()
execute_process(${commands} RESULTS_VARIABLE statuses ERROR_VARIABLE err OUTPUT_QUIET)
if(NOT statuses MATCHES "^0(;0)*$")
    message(FATAL_ERROR "the first runs ended with statuses ${statuses}: ${err}")
endif()
tree_hashes("${WORK}/1/out" complete)

set(commands "")
foreach(place ${places})
    foreach(run RANGE 1 ${runs})
        list(APPEND commands COMMAND "${MAKE_PROBLEM}" "${DATA}" "${WORK}/${place}/out")
    endforeach()
endforeach()
execute_process(${commands} RESULTS_VARIABLE statuses ERROR_VARIABLE err OUTPUT_QUIET)
foreach(status ${statuses})
    if(NOT status EQUAL 0)
        fail("a run ended with status ${status}: ${err}")
    endif()
endforeach()
foreach(place ${places})
    expect_unchanged("place ${place}" "${complete}" "${WORK}/${place}/out")
    expect_nothing_beside("place ${place}" "${WORK}/${place}/out")
endforeach()
report_failures("make_problem runs at the same time")
