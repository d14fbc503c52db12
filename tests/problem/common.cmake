# What the make_problem scripts share: copies of the data and of the problem's
# folder to damage, running a tool, and a record of the failures found.
include("${CMAKE_CURRENT_LIST_DIR}/tree_hashes.cmake")
include("${CMAKE_CURRENT_LIST_DIR}/../texts.cmake")

# copy_data(FROM TO): the 32 files of FROM into a fresh folder TO.
function(copy_data from to)
    file(REMOVE_RECURSE "${to}")
    file(MAKE_DIRECTORY "${to}")
    file(GLOB files "${from}/.*.in" "${from}/.*.out")
    file(COPY ${files} DESTINATION "${to}")
endfunction()

# copy_problem(TO): a fresh copy of the problem's folder (PROBLEM) at TO.
function(copy_problem to)
    file(REMOVE_RECURSE "${to}")
    file(COPY "${PROBLEM}/" DESTINATION "${to}")
endfunction()

# run_tool(ARGS...): runs a command; sets run_status, run_out and run_err.
function(run_tool)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
    set(run_status "${status}" PARENT_SCOPE)
    set(run_out "${out}" PARENT_SCOPE)
    set(run_err "${err}" PARENT_SCOPE)
endfunction()

# expect_run(CASE STATUS [SAYS text...]): the last run_tool ended with STATUS,
# printed nothing on standard output, and said each text on standard error;
# else a failure of CASE is recorded in `failures`.
function(expect_run case status)
    cmake_parse_arguments(PARSE_ARGV 2 arg "" "" "SAYS")
    texts_missing("${run_err}" missing ${arg_SAYS})
    if(NOT run_status STREQUAL status OR NOT run_out STREQUAL "" OR missing)
        string(STRIP "${run_out}${run_err}" said)
        fail("${case}: expected status ${status} and a message naming [${missing}], got status ${run_status}: ${said}")
    endif()
endfunction()

# fail(TEXT): records a failure; report_failures(WHAT) ends the script with
# all that were recorded.
function(fail text)
    set_property(GLOBAL APPEND PROPERTY recorded_failures "${text}")
endfunction()

function(report_failures what)
    get_property(failures GLOBAL PROPERTY recorded_failures)
    if(failures)
        list(JOIN failures "\n  " shown)
        message(FATAL_ERROR "${what}:\n  ${shown}")
    endif()
endfunction()

# expect_unchanged(CASE BEFORE DIR): DIR's tree_hashes are still BEFORE.
function(expect_unchanged case before dir)
    tree_hashes("${dir}" after)
    tree_changes("${before}" "${after}" changes)
    if(changes)
        fail("${case}: ${dir} changed: ${changes}")
    endif()
endfunction()

# expect_nothing_beside(CASE OUT): no folder of make_problem's own (.NAME.*,
# its staging or a kept old output) is left beside OUT.
function(expect_nothing_beside case out)
    get_filename_component(parent "${out}" DIRECTORY)
    get_filename_component(name "${out}" NAME)
    file(GLOB beside LIST_DIRECTORIES true "${parent}/.${name}.*")
    if(beside)
        fail("${case}: [${beside}] is left beside ${out}")
    endif()
endfunction()

# expect_same_items(WHAT GOT WANTED...): the list GOT holds the WANTED items,
# in any order.
function(expect_same_items what got)
    set(wanted ${ARGN})
    list(SORT got)
    list(SORT wanted)
    if(NOT got STREQUAL wanted)
        fail("${what} holds [${got}], not [${wanted}]")
    endif()
endfunction()

# expect_files(CASE DIR FILES...): DIR holds exactly FILES, relative to it.
function(expect_files case dir)
    file(GLOB_RECURSE found LIST_DIRECTORIES false RELATIVE "${dir}" "${dir}/*")
    expect_same_items("${case}: ${dir}" "${found}" ${ARGN})
endfunction()
