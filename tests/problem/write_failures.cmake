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

file(REMOVE_RECURSE "${WORK}")

# Every entry under `dir`: each folder as "name/", each file as "name=SHA-256".
function(tree_hashes dir out_var)
    file(GLOB_RECURSE entries LIST_DIRECTORIES true RELATIVE "${dir}" "${dir}/*")
    list(SORT entries)
    set(hashes "")
    foreach(entry ${entries})
        if(IS_DIRECTORY "${dir}/${entry}")
            list(APPEND hashes "${entry}/")
        else()
            file(SHA256 "${dir}/${entry}" hash)
            list(APPEND hashes "${entry}=${hash}")
        endif()
    endforeach()
    set(${out_var} "${hashes}" PARENT_SCOPE)
endfunction()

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
        list(APPEND failures "${case}: expected status 2 and only a message on standard error, got status ${status}: ${said}")
    endif()
    set(gone ${before})
    list(REMOVE_ITEM gone ${after})
    set(new ${after})
    list(REMOVE_ITEM new ${before})
    if(gone OR new)
        list(JOIN gone ", " gone)
        list(JOIN new ", " new)
        list(APPEND failures "${case}: the earlier package is not as it was: lost [${gone}], found [${new}]")
    endif()
endforeach()

if(failures)
    list(JOIN failures "\n  " failures)
    message(FATAL_ERROR "make_problem under a file size limit:\n  ${failures}")
endif()
