# problem.write_failures: when make_problem cannot write the new package, it
# says so with status 2 and leaves the earlier package and zip as they were,
# with nothing of the new one beside them. The writes are cut short by a limit
# on file size (`prlimit --fsize`, from util-linux), with SIGXFSZ ignored so
# that each write past the limit fails as a full disk makes it fail. Takes
# -DMAKE_PROBLEM=<make_problem> -DDATA=<a clean run's folder> -DWORK=<a folder it owns>.
# Without prlimit it says so and CTest counts it as skipped.
cmake_minimum_required(VERSION 3.20)

find_program(PRLIMIT prlimit)
find_program(SH sh)
if(NOT PRLIMIT OR NOT SH)
    message("problem.write_failures skipped: prlimit or sh is missing (Debian: apt-get install util-linux)")
    return()
endif()

include("${CMAKE_CURRENT_LIST_DIR}/tree_hashes.cmake")
file(REMOVE_RECURSE "${WORK}")

# The limits, from the package's own sizes: the largest file of the package
# fits, so only the zip (which holds them all) is cut short; one byte less,
# and copying the problem's parts fails first.
set(first "${WORK}/first")
execute_process(COMMAND "${MAKE_PROBLEM}" "${DATA}" "${first}" RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE err)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "make_problem failed on clean data (status ${status}): ${err}")
endif()
file(GLOB_RECURSE package_files LIST_DIRECTORIES false "${first}/problem/*")
set(largest 0)
foreach(file ${package_files})
    file(SIZE "${file}" size)
    if(size GREATER largest)
        set(largest ${size})
    endif()
endforeach()
math(EXPR below_largest "${largest} - 1")
set(cases zip_cut_short package_file_cut_short)
set(zip_cut_short_limit ${largest})
set(package_file_cut_short_limit ${below_largest})

set(failures "")
foreach(case ${cases})
    set(out "${WORK}/${case}")
    file(COPY "${first}/" DESTINATION "${out}")
    tree_hashes("${out}" before)
    execute_process(
        COMMAND "${SH}" -c "trap '' XFSZ && exec \"$@\"" sh
            "${PRLIMIT}" "--fsize=${${case}_limit}" "${MAKE_PROBLEM}" "${DATA}" "${out}"
        RESULT_VARIABLE status OUTPUT_VARIABLE stdout ERROR_VARIABLE err)
    tree_hashes("${out}" after)
    if(NOT status EQUAL 2 OR NOT stdout STREQUAL "" OR NOT err MATCHES "^make_problem: ")
        string(STRIP "${stdout}${err}" said)
        list(APPEND failures
            "${case}: expected status 2 and only a message on standard error, got status ${status}: ${said}")
    endif()
    tree_changes("${before}" "${after}" changes)
    if(changes)
        list(APPEND failures "${case}: the earlier package is not as it was: ${changes}")
    endif()
endforeach()

if(failures)
    list(JOIN failures "\n  " failures)
    message(FATAL_ERROR "make_problem under a file size limit:\n  ${failures}")
endif()
