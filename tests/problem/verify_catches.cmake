# problem.verify_catches: check_package must be able to fail: with a
# wrong-answer submission replaced by the model solution, an answer file
# without its line end, or one with a carriage return, it must name the
# fault and exit 1. Takes -DCHECK_PACKAGE=<check_package> -DPACKAGE=<a sound
# package> -DWORK=<a folder it owns>.
cmake_minimum_required(VERSION 3.21)
include("${CMAKE_CURRENT_LIST_DIR}/common.cmake")

# expect_caught(NAME TARGET BYTES_FILE EXPECTED): the check on a copy of the
# package with TARGET overwritten by BYTES_FILE must fail naming EXPECTED.
function(expect_caught name target source expected)
    set(copy "${WORK}/${name}")
    file(REMOVE_RECURSE "${copy}")
    file(COPY "${PACKAGE}/" DESTINATION "${copy}")
    file(COPY_FILE "${source}" "${copy}/${target}")
    run_tool("${CHECK_PACKAGE}" "${copy}")
    expect_run(${name} 1 SAYS "${expected}")
endfunction()

file(MAKE_DIRECTORY "${WORK}")
expect_caught(accepted_wrong_answer submissions/wrong_answer/no_minus_one.cpp
    "${PACKAGE}/submissions/accepted/model.cpp" "no_minus_one.cpp passes every case")
file(WRITE "${WORK}/no_line_end.ans" "34")
expect_caught(answer_without_line_end data/secret/01.ans "${WORK}/no_line_end.ans"
    "data/secret/01.ans: does not end with a line end")
file(WRITE "${WORK}/crlf.in" "1 2\r\n7\r\n9 12\r\n")
expect_caught(carriage_return data/sample/1.in "${WORK}/crlf.in" "data/sample/1.in: holds a carriage return")
file(WRITE "${WORK}/wrong.ans" "35\n")
expect_caught(wrong_answer_file data/sample/1.ans "${WORK}/wrong.ans" "the model solution answers 1")

report_failures("check_package on broken packages")
