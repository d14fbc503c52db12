# failed_tests_summary(OUT CTEST_OUTPUT JUNIT): what a failed run of an inner
# suite comes down to, so that a Windows leg that fails in the native suite
# says which of its tests failed and why, not only that it failed.
# CTEST_OUTPUT is what ctest printed, JUNIT the file its --output-junit wrote.
# OUT gets, for each failed test, its name and ctest's word for how it failed
# (Failed, Not Run, Timeout, ...), then the first lines of its output from
# where its error starts.
cmake_minimum_required(VERSION 3.20)

set(error_lines_shown 8)

# The text of the <system-out> element of the test NAME in the JUnit file,
# unescaped; empty if there is none.
function(junit_output out_var junit name)
    set(${out_var} "" PARENT_SCOPE)
    if(NOT EXISTS "${junit}")
        return()
    endif()
    file(READ "${junit}" xml)
    string(FIND "${xml}" "<testcase name=\"${name}\" " at)
    if(at EQUAL -1)
        return()
    endif()
    string(SUBSTRING "${xml}" ${at} -1 xml)
    string(FIND "${xml}" "</testcase>" end)
    string(SUBSTRING "${xml}" 0 ${end} xml)
    string(FIND "${xml}" "<system-out>" start)
    string(FIND "${xml}" "</system-out>" end)
    if(start EQUAL -1 OR end EQUAL -1)
        return()
    endif()
    math(EXPR start "${start} + 12")  # past <system-out>
    math(EXPR length "${end} - ${start}")
    string(SUBSTRING "${xml}" ${start} ${length} text)
    string(REPLACE "&lt;" "<" text "${text}")
    string(REPLACE "&gt;" ">" text "${text}")
    string(REPLACE "&quot;" "\"" text "${text}")
    string(REPLACE "&apos;" "'" text "${text}")
    string(REPLACE "&amp;" "&" text "${text}")  # last, or "&amp;lt;" would become "<"
    set(${out_var} "${text}" PARENT_SCOPE)
endfunction()

# The first non-blank lines of a test's output from the line where its error
# starts (CMake's "CMake Error at ...", GoogleTest's "file:line: Failure"), or
# from its start when it has no such line. Plain string work, not lists:
# GoogleTest's "[ RUN      ]" brackets would change how CMake splits a list.
function(first_error_lines out_var output)
    set(output "\n${output}")
    string(REGEX MATCH "\n[^\n]*(CMake Error|: Failure\r?\n)" marker "${output}")
    if(marker)
        string(FIND "${output}" "${marker}" at)
        string(SUBSTRING "${output}" ${at} -1 output)
    endif()
    string(REGEX REPLACE "\r?\n([ \t\r]*\n)*" "\n" output "${output}")
    string(REGEX REPLACE "^\n|\n$" "" output "${output}")
    set(kept "")
    foreach(shown RANGE 1 ${error_lines_shown})
        if(output STREQUAL "")
            break()
        endif()
        string(FIND "${output}" "\n" end)
        if(end EQUAL -1)
            string(APPEND kept "${output}\n")
            set(output "")
        else()
            string(SUBSTRING "${output}" 0 ${end} line)
            math(EXPR end "${end} + 1")
            string(SUBSTRING "${output}" ${end} -1 output)
            string(APPEND kept "${line}\n")
        endif()
    endforeach()
    if(NOT output STREQUAL "")
        string(APPEND kept "... (the rest is in its output above)\n")
    endif()
    set(${out_var} "${kept}" PARENT_SCOPE)
endfunction()

function(failed_tests_summary out_var ctest_output junit)
    # ctest ends a failed run with "The following tests FAILED:" and one line
    # per failed test, "<number> - <name> (<how>)".
    string(FIND "${ctest_output}" "The following tests FAILED:" at)
    if(at EQUAL -1)
        set(${out_var} "ctest named no failed test; see its output above\n" PARENT_SCOPE)
        return()
    endif()
    string(SUBSTRING "${ctest_output}" ${at} -1 block)
    string(REGEX MATCHALL "\n[ \t]*[0-9]+ - [^ \n]+ \\([^)\n]*\\)" failed "${block}")

    set(summary "")
    foreach(entry IN LISTS failed)
        string(REGEX MATCH "- ([^ ]+) \\(([^)]*)\\)" entry "${entry}")
        set(name "${CMAKE_MATCH_1}")
        string(APPEND summary "${name} (${CMAKE_MATCH_2})\n")
        junit_output(output "${junit}" "${name}")
        first_error_lines(lines "${output}")
        if(lines STREQUAL "")
            set(lines "(no output)\n")
        endif()
        string(REGEX REPLACE "([^\n]*\n)" "    \\1" lines "${lines}")
        string(APPEND summary "${lines}")
    endforeach()
    set(${out_var} "${summary}" PARENT_SCOPE)
endfunction()
