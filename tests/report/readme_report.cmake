# The report that the README shows for a data set: the one parser of it, for
# the report tests and for CI's check of the commands users run.
# readme_report(README AFTER OUT_VAR): the lines of the first ```text block
# after the README's line holding AFTER.
# As a script, -DREADME=<README.md> -DAFTER=<text> prints those lines.
if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
    cmake_minimum_required(VERSION 3.20)
endif()

function(readme_report readme after out_var)
    file(STRINGS "${readme}" readme_lines)
    set(state searching)
    set(shown "")
    foreach(line IN LISTS readme_lines)
        if(state STREQUAL "searching")
            string(FIND "${line}" "${after}" at)
            if(NOT at EQUAL -1)
                set(state found)
            endif()
        elseif(state STREQUAL "found")
            if(line STREQUAL "```text")
                set(state inside)
            endif()
        elseif(line STREQUAL "```")
            set(${out_var} "${shown}" PARENT_SCOPE)
            return()
        else()
            list(APPEND shown "${line}")
        endif()
    endforeach()
    message(FATAL_ERROR "${readme} shows no report in a text block after a line holding \"${after}\"")
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
    readme_report("${README}" "${AFTER}" lines)
    foreach(line IN LISTS lines)
        execute_process(COMMAND "${CMAKE_COMMAND}" -E echo "${line}")
    endforeach()
endif()
