# The sample files the README shows must be the ones the program writes.
# Every `$ cat <case file>` in a `console` block of the README is compared with
# that file of the clean run; anything else a console block runs is an error,
# so that no sample goes unchecked. Takes -DREADME=<README.md> -DREFERENCE=<folder>.
cmake_minimum_required(VERSION 3.20)

foreach(required README REFERENCE)
    if(NOT DEFINED ${required})
        message(FATAL_ERROR "${CMAKE_CURRENT_LIST_FILE}: -D${required}=... is required")
    endif()
endforeach()

# Lines as a CMake list. A semicolon would split a line and a backslash at a
# line's end would join it to the next, so both are carried as placeholders
# (in the files too, so that comparisons still hold).
function(escape text out_var)
    string(REPLACE "\\" "<backslash>" text "${text}")
    string(REPLACE ";" "<semicolon>" text "${text}")
    set(${out_var} "${text}" PARENT_SCOPE)
endfunction()

file(READ "${README}" readme)
string(REPLACE "\r\n" "\n" readme "${readme}")
escape("${readme}" readme)
string(REPLACE "\n" ";" readme_lines "${readme}")

set(checked "")
set(in_console FALSE)
set(shown_file "")  # the case file whose contents the lines that follow show
set(shown_text "")
set(line_number 0)

# Compares what the README shows for `shown_file` with the clean run's file. The
# file's last line end does not show in a terminal, so one is ignored.
macro(check_shown_file)
    if(NOT shown_file STREQUAL "")
        if(NOT EXISTS "${REFERENCE}/${shown_file}")
            message(FATAL_ERROR "README.md shows ${shown_file}, which the program does not write")
        endif()
        file(READ "${REFERENCE}/${shown_file}" written)
        escape("${written}" written)
        string(REGEX REPLACE "\n$" "" written "${written}")
        if(NOT shown_text STREQUAL written)
            message(FATAL_ERROR "README.md shows ${shown_file} as\n[${shown_text}]\n"
                                "but the program writes\n[${written}]")
        endif()
        list(APPEND checked "${shown_file}")
        set(shown_file "")
    endif()
endmacro()

foreach(line IN LISTS readme_lines)
    math(EXPR line_number "${line_number} + 1")
    if(NOT in_console)
        if(line STREQUAL "```console")
            set(in_console TRUE)
        endif()
    elseif(line MATCHES "^```")
        check_shown_file()
        set(in_console FALSE)
    elseif(line MATCHES "^\\$ ")
        check_shown_file()
        if(NOT line MATCHES "^\\$ cat (\\.[0-9]+\\.(in|out))$")
            message(FATAL_ERROR "README.md:${line_number}: a console block runs `${line}`, "
                                "which this test does not know how to check")
        endif()
        set(shown_file "${CMAKE_MATCH_1}")
        set(shown_text "")
        set(first_line TRUE)
    elseif(shown_file STREQUAL "")
        message(FATAL_ERROR "README.md:${line_number}: output before any command in a console block")
    elseif(first_line)
        set(shown_text "${line}")
        set(first_line FALSE)
    else()
        string(APPEND shown_text "\n${line}")
    endif()
endforeach()
if(in_console)
    message(FATAL_ERROR "README.md ends inside a console block")
endif()

if(checked STREQUAL "")
    message(FATAL_ERROR "README.md shows no case file in a console block; this test has nothing to check")
endif()
list(JOIN checked " " checked)
message(STATUS "README.md shows ${checked} as the program writes them")
