# problem.concurrent_runs: runs of make_problem into the same OUT_DIR at the
# same time take turns: each ends with status 0, and OUT_DIR then holds one
# complete output, as its manifest lists it. Takes -DMAKE_PROBLEM=<make_problem>
# -DDATA=<a clean run's folder> -DWORK=<a folder it owns>.
cmake_minimum_required(VERSION 3.20)
include("${CMAKE_CURRENT_LIST_DIR}/common.cmake")
file(REMOVE_RECURSE "${WORK}")
set(out "${WORK}/out")
run_tool("${MAKE_PROBLEM}" "${DATA}" "${out}")
expect_run(first 0)
tree_hashes("${out}" complete)

set(runs 3)
foreach(round RANGE 1 3)
    # The commands of one execute_process run at the same time, as a pipeline.
    set(commands "")
    foreach(run RANGE 1 ${runs})
        list(APPEND commands COMMAND "${MAKE_PROBLEM}" "${DATA}" "${out}")
    endforeach()
    execute_process(${commands} RESULTS_VARIABLE statuses ERROR_VARIABLE err OUTPUT_QUIET)
    foreach(status ${statuses})
        if(NOT status EQUAL 0)
            fail("round ${round}: a run ended with status ${status}: ${err}")
        endif()
    endforeach()
    expect_unchanged("round ${round}" "${complete}" "${out}")
endforeach()
file(GLOB beside LIST_DIRECTORIES true "${WORK}/.out.*")
if(beside)
    fail("[${beside}] is left beside ${out}")
endif()
report_failures("make_problem runs at the same time")
