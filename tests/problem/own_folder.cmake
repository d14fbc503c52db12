# problem.own_folder: make_problem copies the problem's parts from problem/, so
# it refuses a package that would take problem/'s place or lie inside it (an
# OUT_DIR that is the repository's root, by its name or through a link, or a
# folder of problem/): status 2, a message saying so, and nothing written into
# the repository. Takes -DMAKE_PROBLEM=<make_problem> -DDATA=<a clean run's
# folder> -DPROBLEM=<the repository's problem/> -DWORK=<a folder it owns>.
cmake_minimum_required(VERSION 3.20)
include("${CMAKE_CURRENT_LIST_DIR}/tree_hashes.cmake")

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
get_filename_component(root "${PROBLEM}" DIRECTORY)
file(CREATE_LINK "${root}" "${WORK}/root_link" SYMBOLIC)

set(cases root root_by_link inside)
set(root_out "${root}")
set(root_by_link_out "${WORK}/root_link")
set(inside_out "${PROBLEM}/submissions")

# What a package over problem/ would leave in the repository, removed again if
# a run writes it, so that a failure leaves the repository as it was.
set(strays "${root}/between.zip" "${PROBLEM}/data/secret")
set(failures "")
foreach(stray ${strays})
    if(EXISTS "${stray}")
        message(FATAL_ERROR "${stray} is there before any run; remove it and run the test again")
    endif()
endforeach()
foreach(case ${cases})
    tree_hashes("${PROBLEM}" before)
    execute_process(COMMAND "${MAKE_PROBLEM}" "${DATA}" "${${case}_out}"
        RESULT_VARIABLE status OUTPUT_VARIABLE stdout ERROR_VARIABLE err)
    tree_hashes("${PROBLEM}" after)
    file(REMOVE_RECURSE ${strays})
    if(NOT status EQUAL 2 OR NOT stdout STREQUAL "" OR NOT err MATCHES "the problem's own folder")
        string(STRIP "${stdout}${err}" said)
        list(APPEND failures
            "${case}: expected status 2 and a refusal naming the problem's own folder, got status ${status}: ${said}")
    endif()
    tree_changes("${before}" "${after}" changes)
    if(changes)
        list(APPEND failures "${case}: problem/ changed: ${changes}")
    endif()
endforeach()

if(failures)
    list(JOIN failures "\n  " failures)
    message(FATAL_ERROR "make_problem with its package in or over problem/:\n  ${failures}")
endif()
