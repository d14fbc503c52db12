# problem.edited_copy.EDIT: the tools run the programs of the problem's folder as
# it is now, compiled from the very sources that the package ships, and of
# any copy that --problem names: an edited validator or model in a copy is
# the one that judges, a source that does not compile is named with the
# compiler's message (status 2), and a submission that never ends is stopped
# at the CPU time limit and named, never blamed on the data (status 2). A
# statement that names the problem otherwise than problem.yaml, or does not
# render, is refused (status 2), and new limits in their one place reach
# every package and the PDF. Secret data in the problem's folder is refused;
# a submission that writes without end is stopped at the output limit, and
# what a submission starts in a session of its own dies with the run.
# Takes -DEDIT=<one of edited_copy_cases.cmake> -DMAKE_PROBLEM=<make_problem>
# -DDATA_REPORT=<data_report> -DDATA=<a clean run's folder> -DPROBLEM=<the
# problem's folder> -DWORK=<a folder it owns>.
cmake_minimum_required(VERSION 3.20)
include("${CMAKE_CURRENT_LIST_DIR}/common.cmake")

file(REMOVE_RECURSE "${WORK}")  # an output of an older make_problem would be refused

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

include("${CMAKE_CURRENT_LIST_DIR}/edited_copy_cases.cmake")
if(NOT EDIT IN_LIST edited_copy_cases)
    message(FATAL_ERROR "no edit named \"${EDIT}\" in edited_copy_cases.cmake")
endif()
# A loop of one, so that the case can end early with continue().
foreach(case ${EDIT})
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
    elseif(case STREQUAL "renamed_statement")
        edit("${copy}" problem_statement/problem.en.tex "\\problemname{Between the Groups}" "\\problemname{Between Groups}")
        set(status 2)
        set(says "\\problemname says \"Between Groups\", but problem.yaml names the problem \"Between the Groups\"")
    elseif(case STREQUAL "broken_statement")
        edit("${copy}" problem_statement/problem.en.tex "\\section*{Input}" "\\undefinedcommand")
        set(status 2)
        set(says "problem.en.tex does not render" "Undefined control sequence")
    elseif(case STREQUAL "new_limits")
        # One fact changed in its one place reaches every package.
        edit("${copy}" problem.yaml "memory: 1024" "memory: 2048")
        file(WRITE "${copy}/.timelimit" "2\n")
        set(status 0)
        set(says "wrote legacy/between/")
    elseif(case STREQUAL "secret_data_in_the_problem")
        file(WRITE "${copy}/data/secret/99.in" "1 1\n1\n2\n")
        file(WRITE "${copy}/data/secret/99.ans" "-1\n")
        set(status 2)
        set(says "data/secret/99.ans: make_problem makes data/secret/ itself")
    elseif(case STREQUAL "chatty_submission")
        file(WRITE "${copy}/submissions/wrong_answer/chatty.cpp"
            "#include <cstdio>\nint main() {\n    for (;;) std::puts(\"1\");\n}\n")
        set(status 2)
        set(says "submissions/wrong_answer/chatty.cpp fails on " "more than the output limit")
    elseif(case STREQUAL "escaping_submission")
        # A child in a session of its own, out of the process group, that
        # would live on: it must die with the run.
        file(WRITE "${copy}/submissions/wrong_answer/escapes.cpp" "#include <cstdio>\n#include <unistd.h>\n"
            "int main() {\n    if (fork() == 0) {\n        setsid();\n        if (fork() == 0) {\n"
            "            fclose(stdout);\n            sleep(120);\n        }\n        return 0;\n    }\n"
            "    std::puts(\"12345\");\n}\n")
        set(status 0)
        set(says "wrote legacy/between/")
    elseif(case STREQUAL "looping_submission")
        # It loops on one case only, as a loop on every case would hold every
        # core for the whole time limit, and ignores the signal that comes
        # at the limit, so that only the kill after it can stop it.
        file(READ "${DATA}/.${CASES}.in" input)
        string(REPLACE "\r" "" input "${input}")
        string(REPLACE "\n" "\\n" input "${input}")
        file(WRITE "${copy}/submissions/wrong_answer/loops.cpp" "#include <csignal>\n#include <iostream>\n"
            "#include <iterator>\n#include <string>\nint main() {\n"
            "    const std::string input{std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>()};\n"
            "    std::signal(SIGXCPU, SIG_IGN);\n"
            "    if (input == \"${input}\")\n        for (;;) {\n        }\n    std::cout << \"0\\n\";\n}\n")
        set(status 2)
        set(says "submissions/wrong_answer/loops.cpp fails on ${DATA}/.${CASES}.in: stopped at the CPU time limit")
    endif()
    if(case STREQUAL "looping_submission")
        # Both tools wait out the CPU time limit, so they run at the same time.
        execute_process(COMMAND "${MAKE_PROBLEM}" --problem "${copy}" "${DATA}" "${WORK}/${case}/out"
            COMMAND "${DATA_REPORT}" --problem "${copy}" "${DATA}"
            RESULTS_VARIABLE statuses OUTPUT_VARIABLE run_out ERROR_VARIABLE run_err)
        string(REPLACE ";" "," run_status "${statuses}")
        expect_run(${case} "${status},${status}" SAYS ${says} "make_problem: " "data_report: ")
        continue()
    endif()
    run_tool("${MAKE_PROBLEM}" --problem "${copy}" "${DATA}" "${WORK}/${case}/out")
    expect_run(${case} ${status} SAYS ${says})
    if(case STREQUAL "escaping_submission")
        execute_process(COMMAND ps -eo comm OUTPUT_VARIABLE processes)
        if(processes MATCHES "(^|\n)escapes\n")
            fail("${case}: a process that the submission started outlived make_problem")
        endif()
        continue()
    endif()
    if(case STREQUAL "new_limits")
        file(READ "${WORK}/${case}/out/2025-09/between/problem.yaml" yaml)
        file(READ "${WORK}/${case}/out/legacy/between/.timelimit" timelimit)
        if(NOT yaml MATCHES "\n  time_limit: 2\n  memory: 2048\n" OR NOT timelimit STREQUAL "2\n")
            fail("${case}: the packages do not carry the new limits: ${yaml}")
        endif()
        if(PDF AND PDFTOTEXT)
            execute_process(COMMAND "${PDFTOTEXT}" "${WORK}/${case}/out/legacy/between/problem_statement/problem.pdf" -
                OUTPUT_VARIABLE text)
            if(NOT text MATCHES "Time limit: 2 seconds, memory limit: 2048 MiB")
                fail("${case}: the PDF does not give the new limits: ${text}")
            endif()
            file(READ "${WORK}/${case}/out/cms/between/task.yaml" task)
            if(NOT task MATCHES "\ntime_limit: 2\nmemory_limit: 2048\n")
                fail("${case}: the CMS task does not carry the new limits: ${task}")
            endif()
        endif()
        continue()
    endif()
    if(EXISTS "${WORK}/${case}/out")
        fail("${case}: make_problem wrote ${WORK}/${case}/out")
    endif()
    if(case MATCHES "^(wrong_model|renamed_statement|broken_statement|secret_data_in_the_problem)$")
        continue()  # data_report reports the disagreement instead, and renders no statement
    endif()
    run_tool("${DATA_REPORT}" --problem "${copy}" "${DATA}")
    expect_run(${case}.data_report ${status} SAYS ${says})
endforeach()

report_failures("the tools on an edited copy of the problem's folder")
