# problem.bad_folders: make_problem and data_report refuse a data folder that
# is not a sound set of the problem's cases: each culprit is named, the status
# is 1, and make_problem writes nothing. Every file is untrusted: a FIFO, a
# file that calls itself regular yet is empty, a file far too large, an answer
# that is not a number alone, and a folder that mixes two sets are each
# refused without being read. Takes -DMAKE_PROBLEM=<make_problem>
# -DDATA_REPORT=<data_report> -DDATA=<a clean run's folder> -DWORK=<a folder it owns>
# and, for the Windows set, -DWINDOWS_DATA=<its folder>.
cmake_minimum_required(VERSION 3.21)
include("${CMAKE_CURRENT_LIST_DIR}/common.cmake")
file(REMOVE_RECURSE "${WORK}")

# Each case: a name, then how its folder WORK/<name> is damaged, and what the
# refusal must name.
function(damage case)
    set(d "${WORK}/${case}")
    if(case STREQUAL "missing_files")
        file(REMOVE "${d}/.7.in" "${d}/.16.out")
        set(says "/.7.in: missing" "/.16.out: missing")
    elseif(case STREQUAL "changed_answer")
        file(READ "${DATA}/.12.out" answer)
        math(EXPR changed "${answer} + 1")
        file(WRITE "${d}/.12.out" "${changed}")
        set(says "/.12.out: holds \"${changed}\", but the model solution answers ${answer}")
    elseif(case STREQUAL "invalid_input")
        file(WRITE "${d}/.5.in" "3 3\n1 2 3\n4 5 6 \n")
        set(says "/.5.in: rejected by the input validator: line 3:")
    elseif(case STREQUAL "fifo")
        file(REMOVE "${d}/.12.in")
        execute_process(COMMAND mkfifo "${d}/.12.in" RESULT_VARIABLE status)
        set(says "/.12.in: a FIFO")
    elseif(case STREQUAL "regular_but_empty")
        # /proc's files call themselves regular with size 0, whatever reading them gives.
        file(REMOVE "${d}/.12.in")
        file(CREATE_LINK /proc/self/status "${d}/.12.in" SYMBOLIC)
        set(says "/.12.in: empty")
    elseif(case STREQUAL "oversized")
        string(REPEAT "1 " 50000 huge)
        file(WRITE "${d}/.3.out" "${huge}")
        set(says "/.3.out: 100000 bytes, far more than any file of the data")
    elseif(case STREQUAL "form_feeds")
        string(ASCII 12 form_feed)
        file(WRITE "${d}/.4.out" "${form_feed}34${form_feed}")
        set(says "/.4.out: not an answer")
    elseif(case STREQUAL "mixed_line_ends")
        foreach(k 2 4)
            file(READ "${d}/.${k}.in" text)
            string(REPLACE "\n" "\r\n" text "${text}")
            file(WRITE "${d}/.${k}.in" "${text}")
        endforeach()
        set(says "a mix of two sets: " ".2.in .4.in in \"\\r\\n\"")
    elseif(case STREQUAL "mixed_sets")
        file(COPY_FILE "${WINDOWS_DATA}/.2.out" "${d}/.2.out")  # file(COPY) skips a file of the same second
        set(says "a mix of two sets: .2.out as in the Windows set")
    endif()
    set(says "${says}" PARENT_SCOPE)
endfunction()

set(cases missing_files changed_answer invalid_input fifo regular_but_empty oversized form_feeds mixed_line_ends)
if(WINDOWS_DATA)
    list(APPEND cases mixed_sets)
endif()
foreach(case ${cases})
    copy_data("${DATA}" "${WORK}/${case}")
    damage(${case})
    run_tool("${MAKE_PROBLEM}" "${WORK}/${case}" "${WORK}/${case}.out")
    expect_run(${case} 1 SAYS ${says} "no package written")
    if(EXISTS "${WORK}/${case}.out")
        fail("${case}: make_problem wrote ${WORK}/${case}.out")
    endif()
    run_tool("${DATA_REPORT}" "${WORK}/${case}")
    if(case STREQUAL "changed_answer")
        # The data is judged, and the report shows the model disagreeing.
        if(NOT run_status EQUAL 1 OR NOT run_out MATCHES "^model: rejected by case 12\n")
            fail("${case}.data_report: expected status 1 and the model rejected by case 12, got ${run_status}: ${run_out}")
        endif()
    else()
        expect_run(${case}.data_report 1 SAYS ${says})
    endif()
endforeach()

# A folder that is not there at all.
run_tool("${MAKE_PROBLEM}" "${WORK}/no_folder" "${WORK}/no_folder.out")
expect_run(no_folder 1 SAYS "no_folder: not a folder")

report_failures("make_problem and data_report on folders they must refuse")
