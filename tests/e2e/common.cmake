# Helpers for the end-to-end scripts, which run the built program the way a
# problem setter does: in a folder of its own, with nothing on the command line.
# Each script is given -DGEN=<program>, -DWORK=<a folder it owns>,
# -DCASES=<the number of cases> and, when the program is built for another
# platform, -DEMULATOR=<what runs it here>.
cmake_minimum_required(VERSION 3.20)

foreach(required GEN WORK)
    if(NOT DEFINED ${required})
        message(FATAL_ERROR "${CMAKE_CURRENT_LIST_FILE}: -D${required}=... is required")
    endif()
endforeach()
include("${CMAKE_CURRENT_LIST_DIR}/../case_names.cmake")

# The C runtime's reason for refusing to open a folder as a file for writing,
# for -DPLATFORM=linux|windows: the Windows runtime (under wine too) says
# "Permission denied".
function(folder_reason out_var)
    if(PLATFORM STREQUAL "linux")
        set(${out_var} "Is a directory" PARENT_SCOPE)
    elseif(PLATFORM STREQUAL "windows")
        set(${out_var} "Permission denied" PARENT_SCOPE)
    else()
        message(FATAL_ERROR "-DPLATFORM must be linux or windows")
    endif()
endfunction()

function(fresh_folder dir)
    file(REMOVE_RECURSE "${dir}")
    file(MAKE_DIRECTORY "${dir}")
endfunction()

# run_gen(DIR [CLOSING redirections] [LIMIT n]): runs the program in DIR;
# sets gen_out, gen_err and gen_status. CLOSING is what a shell does to the
# standard streams just before the start (such as ">&-"); LIMIT starts it
# under `prlimit --nofile=<n>` (needs PRLIMIT, the caller's find_program):
# a shell started under the limit could not even load its C library. Standard
# input is otherwise the null device, so that the free descriptors are the
# same in every start.
function(run_gen dir)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "CLOSING;LIMIT" "")
    set(command ${EMULATOR} "${GEN}")
    if(arg_LIMIT)
        set(command "${PRLIMIT}" "--nofile=${arg_LIMIT}" -- "${GEN}")
    endif()
    if(arg_CLOSING OR arg_LIMIT)
        find_program(SH sh REQUIRED)
        set(command "${SH}" -c "exec \"$@\" ${arg_CLOSING}" sh ${command})
    endif()
    execute_process(
        COMMAND ${command}
        WORKING_DIRECTORY "${dir}"
        INPUT_FILE /dev/null
        OUTPUT_VARIABLE out
        ERROR_VARIABLE err
        RESULT_VARIABLE status
        TIMEOUT 60)  # a runtime that cannot start under a descriptor limit may hang
    set(gen_out "${out}" PARENT_SCOPE)
    set(gen_err "${err}" PARENT_SCOPE)
    set(gen_status "${status}" PARENT_SCOPE)
endfunction()

function(expect_clean_exit)
    if(NOT gen_status STREQUAL "0" OR NOT gen_out STREQUAL "" OR NOT gen_err STREQUAL "")
        message(FATAL_ERROR "expected status 0 and no output, got status ${gen_status}\n"
                            "standard output: [${gen_out}]\nstandard error: [${gen_err}]")
    endif()
endfunction()

# Every name in `dir`, files, folders and links alike, hidden ones included.
function(folder_entries dir out_var)
    file(GLOB entries LIST_DIRECTORIES true RELATIVE "${dir}" "${dir}/*")
    list(SORT entries)
    set(${out_var} "${entries}" PARENT_SCOPE)
endfunction()

function(expect_entries dir)
    folder_entries("${dir}" got)
    set(expected ${ARGN})
    list(SORT expected)
    if(NOT got STREQUAL expected)
        message(FATAL_ERROR "${dir} holds\n  ${got}\nexpected exactly\n  ${expected}")
    endif()
endfunction()

# Each named case file in `dir` must equal the one of the clean run in
# `reference`; every file that is missing or differs is named.
function(expect_same_case_files dir reference)
    set(problems "")
    foreach(name ${ARGN})
        if(NOT EXISTS "${dir}/${name}" OR IS_DIRECTORY "${dir}/${name}")
            list(APPEND problems "${name} is missing or not a file")
            continue()
        endif()
        file(SHA256 "${dir}/${name}" got_hash)
        file(SHA256 "${reference}/${name}" expected_hash)
        if(NOT got_hash STREQUAL expected_hash)
            list(APPEND problems "${name} differs")
        endif()
    endforeach()
    if(problems)
        list(JOIN problems "\n  " problems)
        message(FATAL_ERROR "${dir} against ${reference}:\n  ${problems}")
    endif()
endfunction()
