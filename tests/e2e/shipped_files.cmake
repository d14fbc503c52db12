# Checks of a folder as a user receives it, unpacked or installed: what it
# holds, that its guide speaks of those files, and what its program writes.
include("${CMAKE_CURRENT_LIST_DIR}/../texts.cmake")

# expect_tree(DIR FILE...): DIR holds exactly the files FILE... (paths relative
# to DIR) and the folders they need; any other file, folder or link, in any
# subfolder, is named.
function(expect_tree dir)
    set(expected "")
    foreach(path ${ARGN})
        while(NOT path STREQUAL "")
            list(APPEND expected "${path}")
            get_filename_component(path "${path}" DIRECTORY)
        endwhile()
    endforeach()
    list(REMOVE_DUPLICATES expected)
    list(SORT expected)
    file(GLOB_RECURSE got LIST_DIRECTORIES true RELATIVE "${dir}" "${dir}/*")
    list(SORT got)
    if(NOT got STREQUAL expected)
        set(extra ${got})
        set(absent ${expected})
        if(expected)
            list(REMOVE_ITEM extra ${expected})
        endif()
        if(got)
            list(REMOVE_ITEM absent ${got})
        endif()
        list(JOIN extra "\n  " extra)
        list(JOIN absent "\n  " absent)
        message(FATAL_ERROR "${dir} does not hold exactly what it should.\n"
                            "Not expected there:\n  ${extra}\nMissing:\n  ${absent}")
    endif()
endfunction()

# expect_guide_names(GUIDE TEXT...): the guide holds each TEXT as it is.
function(expect_guide_names guide)
    file(READ "${guide}" text)
    texts_missing("${text}" missing ${ARGN})
    if(missing)
        list(JOIN missing "\n  " missing)
        message(FATAL_ERROR "${guide} does not name\n  ${missing}")
    endif()
endfunction()

# expect_sha256sum_ok(DIR LIST): `sha256sum -c LIST`, run in DIR as the Linux
# guide says, accepts all the case files.
function(expect_sha256sum_ok dir list)
    find_program(SHA256SUM sha256sum)
    if(NOT SHA256SUM)
        message(FATAL_ERROR "sha256sum is needed to check the data as the guide says (Debian: coreutils)")
    endif()
    execute_process(COMMAND "${SHA256SUM}" -c "${list}" WORKING_DIRECTORY "${dir}"
        OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE status)
    string(REGEX MATCHALL "[^\n]+: OK\n" ok_lines "${out}")
    list(LENGTH ok_lines ok_count)
    if(NOT status EQUAL 0 OR NOT ok_count EQUAL CASE_FILE_COUNT)
        message(FATAL_ERROR "sha256sum -c ${list} in ${dir}: status ${status}, ${ok_count} lines OK, "
                            "expected 0 and ${CASE_FILE_COUNT}:\n${out}${err}")
    endif()
endfunction()

# expect_guide_silent_on_sums(GUIDE): a build without a checksum list ships
# none, so its guide names no list.
function(expect_guide_silent_on_sums guide)
    file(READ "${guide}" text)
    string(FIND "${text}" ".sha256" at)
    if(NOT at EQUAL -1)
        message(FATAL_ERROR "${guide} names a checksum list, but none is shipped:\n${text}")
    endif()
endfunction()

# expect_shipped_run(DATA TOP SUMS): the shipped program (GEN), run in the
# empty folder DATA, writes exactly the case files and silently, and they are
# the set of the list TOP/SUMS, where one is shipped (SUMS not empty).
function(expect_shipped_run data top sums)
    fresh_folder("${data}")
    run_gen("${data}")
    expect_clean_exit()
    expect_entries("${data}" ${CASE_FILES})
    if(sums)
        expect_listed_sums("${data}" "${top}/${sums}")
    endif()
endfunction()
