# Runs data_report as a problem setter does and checks what it says. Takes
# -DREPORT=<data_report> -DDATA=<the clean run's folder> -DWORK=<a folder it
# owns> -DCHECK=clean_data|wrong_answers|unreadable -DPROBLEM=<the problem's
# folder> -DCASES=<the number of cases>. With -DREADME=<README.md>
# and -DREADME_AFTER=<text>, clean_data also requires the report that the
# README shows in its first `text` block after the line holding <text> to be
# the one the tool prints.
cmake_minimum_required(VERSION 3.20)
include("${CMAKE_CURRENT_LIST_DIR}/readme_report.cmake")

# The model, then the wrong answers by their files' stems, in order.
file(GLOB wrong RELATIVE "${PROBLEM}/submissions/wrong_answer" "${PROBLEM}/submissions/wrong_answer/*.cpp")
list(TRANSFORM wrong REPLACE "\\.cpp$" "")
list(SORT wrong)
set(names model ${wrong})

# Runs the report on `dir`; sets report_lines (its lines, as a list),
# report_err and report_status.
function(run_report dir)
    execute_process(
        COMMAND "${REPORT}" "${dir}"
        OUTPUT_VARIABLE out
        ERROR_VARIABLE err
        RESULT_VARIABLE status)
    string(REGEX REPLACE "\n$" "" out "${out}")
    string(REPLACE "\n" ";" lines "${out}")
    set(report_lines "${lines}" PARENT_SCOPE)
    set(report_err "${err}" PARENT_SCOPE)
    set(report_status "${status}" PARENT_SCOPE)
endfunction()

function(fail what)
    string(REPLACE ";" "\n  " shown "${report_lines}")
    message(FATAL_ERROR "${what}\nstatus ${report_status}; the report:\n  ${shown}\nstandard error: [${report_err}]")
endfunction()

function(expect_status status)
    if(NOT report_status STREQUAL status)
        fail("expected status ${status}")
    endif()
endfunction()

# One line for each solution, in their order, each in one of the three forms,
# with the rejecting cases ascending.
function(expect_well_formed)
    list(LENGTH report_lines count)
    list(LENGTH names expected_count)
    if(NOT count EQUAL expected_count)
        fail("expected ${expected_count} lines")
    endif()
    foreach(line name IN ZIP_LISTS report_lines names)
        if(line STREQUAL "${name}: passes every case")
            continue()
        endif()
        if(NOT line MATCHES "^${name}: rejected by (case [0-9]+|cases [0-9]+( [0-9]+)+)$")
            fail("malformed line: [${line}]")
        endif()
        string(REGEX MATCHALL "[0-9]+" cases "${line}")
        set(previous 0)
        foreach(k ${cases})
            if(k LESS_EQUAL previous OR k GREATER CASES OR k MATCHES "^0")
                fail("case numbers not 1 to ${CASES} in ascending order: [${line}]")
            endif()
            set(previous ${k})
        endforeach()
    endforeach()
endfunction()

function(expect_line index expected)
    list(GET report_lines ${index} line)
    if(NOT line STREQUAL expected)
        fail("expected the line [${expected}]")
    endif()
endfunction()

function(copy_data to)
    file(REMOVE_RECURSE "${to}")
    file(MAKE_DIRECTORY "${to}")
    file(GLOB files "${DATA}/.*.in" "${DATA}/.*.out")
    file(COPY ${files} DESTINATION "${to}")
endfunction()

# Runs the report on `dir`, which the tool cannot take: it must say so on
# standard error, naming each of `culprits`, print no report and exit 1.
function(expect_refused dir)
    run_report("${dir}")
    expect_status(1)
    if(NOT report_lines STREQUAL "")
        fail("expected no report")
    endif()
    foreach(culprit ${ARGN})
        string(FIND "${report_err}" "${culprit}" at)
        if(at EQUAL -1)
            fail("expected an error that names ${culprit}")
        endif()
    endforeach()
endfunction()

if(CHECK STREQUAL "clean_data")
    run_report("${DATA}")
    expect_status(0)
    expect_well_formed()
    expect_line(0 "model: passes every case")
    string(REPLACE ";" "\n  " shown "${report_lines}")
    message("The report on ${DATA}:\n  ${shown}")
    if(DEFINED README)
        readme_report("${README}" "${README_AFTER}" readme_lines)
        if(NOT readme_lines STREQUAL report_lines)
            string(REPLACE ";" "\n  " readme_shown "${readme_lines}")
            fail("the README shows another report for this set:\n  ${readme_shown}")
        endif()
    endif()

    # The same data with the other line end (\n for \r\n, or \r\n for \n)
    # must give the same report.
    set(clean_lines "${report_lines}")
    set(other "${WORK}/other_line_end")
    copy_data("${other}")
    foreach(k RANGE 1 ${CASES})
        file(READ "${other}/.${k}.in" text)
        if(text MATCHES "\r\n")
            string(REPLACE "\r\n" "\n" text "${text}")
        else()
            string(REPLACE "\n" "\r\n" text "${text}")
        endif()
        file(WRITE "${other}/.${k}.in" "${text}")
    endforeach()
    run_report("${other}")
    expect_status(0)
    if(NOT report_lines STREQUAL clean_lines)
        fail("the data with the other line end gives another report")
    endif()

elseif(CHECK STREQUAL "wrong_answers")
    # No answer is ever 0, so an answer file holding 0 must reject the model.
    copy_data("${WORK}")
    file(WRITE "${WORK}/.12.out" "0")
    run_report("${WORK}")
    expect_status(1)
    expect_well_formed()
    expect_line(0 "model: rejected by case 12")
    file(WRITE "${WORK}/.3.out" "0")
    run_report("${WORK}")
    expect_status(1)
    expect_well_formed()
    expect_line(0 "model: rejected by cases 3 12")

elseif(CHECK STREQUAL "unreadable")
    file(REMOVE_RECURSE "${WORK}")
    expect_refused("${WORK}/missing" "${WORK}/missing")
    # A folder without one file, and with a file that is not an input file.
    copy_data("${WORK}/broken")
    file(REMOVE "${WORK}/broken/.7.in")
    file(WRITE "${WORK}/broken/.5.in" "3 3\n1 2\n")
    expect_refused("${WORK}/broken" ".7.in" ".5.in")

else()
    message(FATAL_ERROR "unknown -DCHECK=${CHECK}")
endif()
