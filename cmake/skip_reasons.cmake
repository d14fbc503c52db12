# Run by CTest after the tests of the tree BUILD (its CTestCustom.cmake):
# prints one line for each test that the run skipped, with its reason, read
# from the run's log. The reason is what follows the skip's mark on its line
# ("NAME skipped: REASON", pytest's "SKIPPED [1] file:line: REASON"), or the
# message after GoogleTest's "Skipped". It never fails the run.
cmake_minimum_required(VERSION 3.20)

# CTest writes the run's log as LastTest.log.tmp and renames it only after this.
set(log "")
foreach(name LastTest.log.tmp LastTest.log)
    if(EXISTS "${BUILD}/Testing/Temporary/${name}")
        set(log "${BUILD}/Testing/Temporary/${name}")
        break()
    endif()
endforeach()
if(NOT log)
    return()
endif()
file(READ "${log}" text)

set(mark "Skip regular expression found in output. Regex=[")
set(lines "")
while(TRUE)
    string(FIND "${text}" "${mark}" at)
    if(at EQUAL -1)
        break()
    endif()
    string(SUBSTRING "${text}" 0 ${at} block)
    string(LENGTH "${mark}" length)
    math(EXPR after "${at} + ${length}")
    string(SUBSTRING "${text}" ${after} -1 text)
    string(FIND "${text}" "\n" end)
    string(SUBSTRING "${text}" 0 ${end} regex)
    string(REGEX REPLACE "\\]$" "" regex "${regex}")

    # The block of this test: from its last "N/M Testing: NAME" line on.
    string(FIND "${block}" " Testing: " start REVERSE)
    string(SUBSTRING "${block}" ${start} -1 block)
    string(REGEX MATCH "^ Testing: ([^\n]*)" name "${block}")
    set(name "${CMAKE_MATCH_1}")
    # Its output alone, which the log gives between "Output:" and "<end of output>".
    set(reason "")
    string(FIND "${block}" "\nOutput:\n" output_start)
    if(NOT output_start EQUAL -1)
        string(SUBSTRING "${block}" ${output_start} -1 block)
    endif()
    string(FIND "${block}" "\n<end of output>" output_end)
    if(NOT output_end EQUAL -1)
        string(SUBSTRING "${block}" 0 ${output_end} block)
    endif()
    if(block MATCHES ": Skipped\n([^\n]+)")
        set(reason "${CMAKE_MATCH_1}")
    elseif(block MATCHES "${regex}([^\n]*)")
        string(REGEX REPLACE "^[^ :]+:[0-9]+: " "" reason "${CMAKE_MATCH_1}")
    endif()
    if(NOT reason)
        set(reason "(it gave no reason)")
    endif()
    string(APPEND lines "\n  ${name}: ${reason}")
endwhile()

# On standard error: CTest shows only that of what it runs after the tests.
if(lines)
    message(NOTICE "Why each was skipped:${lines}")
endif()
