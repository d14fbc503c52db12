# The package check must be able to fail: with a wrong-answer submission
# replaced by the model solution, or an answer file without its line end, it
# must name the fault. Takes -DPACKAGE=<a sound package> -DWORK=<a folder it
# owns> -DCXX=<C++ compiler>.
cmake_minimum_required(VERSION 3.20)

# Runs the check on a copy of the package changed by `change` (a file to
# overwrite and its new bytes, from a file); it must fail naming `expected`.
function(expect_caught name target source expected)
    set(copy "${WORK}/${name}/package")
    file(REMOVE_RECURSE "${WORK}/${name}")
    file(COPY "${PACKAGE}/" DESTINATION "${copy}")
    file(COPY_FILE "${source}" "${copy}/${target}")
    execute_process(COMMAND "${CMAKE_COMMAND}" "-DPACKAGE=${copy}" "-DWORK=${WORK}/${name}/build" "-DCXX=${CXX}"
            -P "${CMAKE_CURRENT_LIST_DIR}/verify.cmake"
        RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
    string(FIND "${err}" "${expected}" at)
    if(status EQUAL 0 OR at EQUAL -1)
        message(FATAL_ERROR "${name}: the package check did not report [${expected}] (status ${status}):\n${out}${err}")
    endif()
endfunction()

expect_caught(accepted_wrong_answer submissions/wrong_answer/no_minus_one.cpp
    "${PACKAGE}/submissions/accepted/model.cpp" "no_minus_one.cpp passes every case")
file(WRITE "${WORK}/no_line_end.ans" "34")
expect_caught(answer_without_line_end data/secret/01.ans "${WORK}/no_line_end.ans"
    "data/secret/01.ans does not end with a line end")
