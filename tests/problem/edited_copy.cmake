# problem.edited_copy: the tools run the programs of the problem's folder as
# it is now, compiled from the very sources that the package ships, and of
# any copy that --problem names: an edited validator or model in a copy is
# the one that judges, a source that does not compile is named with the
# compiler's message (status 2), and a submission that never ends is stopped
# at the time limit and named, never blamed on the data (status 2).
# Takes -DMAKE_PROBLEM=<make_problem> -DDATA_REPORT=<data_report>
# -DDATA=<a clean run's folder> -DPROBLEM=<the problem's folder> -DWORK=<a folder it owns>.
cmake_minimum_required(VERSION 3.20)
include("${CMAKE_CURRENT_LIST_DIR}/common.cmake")

# edit(COPY FILE FROM TO): replaces FROM by TO in FILE of the copy; FROM must be there.
function(edit copy file from to)
    file(READ "${copy}/${file}" text)
    string(FIND "${text}" "${from}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "${file} no longer holds [${from}]; update this test")
    endif()
    string(REPLACE "${from}" "${to}" text "${text}")
    file(WRITE "${copy}/${file}" "${text}")
endfunction()

set(cases stricter_validator wrong_model broken_source looping_submission)
foreach(case ${cases})
    set(copy "${WORK}/${case}/problem")
    copy_problem("${copy}")
    if(case STREQUAL "stricter_validator")
        edit("${copy}" input_validators/validate.cpp "kMaxSize = 25" "kMaxSize = 20")
        set(status 1)
        set(says "rejected by the input validator")
    elseif(case STREQUAL "wrong_model")
        edit("${copy}" submissions/accepted/model.cpp "(count > 0 ? count : -1)" "(count > 0 ? count + 1 : -1)")
        set(status 1)
        set(says "but the model solution answers")
    elseif(case STREQUAL "broken_source")
        edit("${copy}" submissions/wrong_answer/off_by_one.cpp "int main() {" "int main() { not C++;")
        set(status 2)
        set(says "${copy}/submissions/wrong_answer/off_by_one.cpp does not compile" "not C++")
    elseif(case STREQUAL "looping_submission")
        file(WRITE "${copy}/submissions/wrong_answer/loops.cpp" "int main() {\n    for (;;) {\n    }\n}\n")
        set(status 2)
        set(says "submissions/wrong_answer/loops.cpp fails on " "stopped at the time limit")
    endif()
    if(case STREQUAL "looping_submission")
        # Both tools wait out the time limit, so they run at the same time.
        execute_process(COMMAND "${MAKE_PROBLEM}" --problem "${copy}" "${DATA}" "${WORK}/${case}/out"
            COMMAND "${DATA_REPORT}" --problem "${copy}" "${DATA}"
            RESULTS_VARIABLE statuses OUTPUT_VARIABLE run_out ERROR_VARIABLE run_err)
        string(REPLACE ";" "," run_status "${statuses}")
        expect_run(${case} "${status},${status}" SAYS ${says} "make_problem: " "data_report: ")
        continue()
    endif()
    run_tool("${MAKE_PROBLEM}" --problem "${copy}" "${DATA}" "${WORK}/${case}/out")
    expect_run(${case} ${status} SAYS ${says})
    if(EXISTS "${WORK}/${case}/out")
        fail("${case}: make_problem wrote ${WORK}/${case}/out")
    endif()
    if(case STREQUAL "wrong_model")
        continue()  # data_report reports the disagreement instead
    endif()
    run_tool("${DATA_REPORT}" --problem "${copy}" "${DATA}")
    expect_run(${case}.data_report ${status} SAYS ${says})
endforeach()

report_failures("the tools on edited copies of the problem's folder")
