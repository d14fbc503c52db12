# run_fault_case(NAME [IN dir] [DEFER] [FOLDERS name...] [FULL_LINKS name...]
#                [MISSING_LINKS name...] [CLOSES name=ERRNO...] [ABSENT name...]
#                [CLOSING redirections] [LIMIT n] STATUS status ERR text)
# One run of gen where some of its files cannot be written, in a fresh folder
# (IN, or WORK/NAME): the FOLDERS are made folders, the FULL_LINKS links to
# /dev/full (the opening succeeds, the writing fails) and the MISSING_LINKS
# links into a folder that does not exist before the run, which is started as
# run_gen's CLOSING and LIMIT say. CLOSES names the files that fault_fs
# refuses at their close, and ABSENT those that the run cannot even create.
# The run must exit with STATUS, print nothing on standard output and exactly
# ERR on standard error; the folder must then hold the case files but the
# ABSENT ones, and each file not named here must be the clean run's (in
# REFERENCE). DEFER leaves these checks to check_fault_case(NAME DIR), with
# DIR the folder's copy: nothing may stop a script between a mount and its
# unmount, so the run itself stops nothing.
include_guard(GLOBAL)

set(fault_case_values IN STATUS ERR CLOSING LIMIT)
set(fault_case_lists FOLDERS FULL_LINKS MISSING_LINKS CLOSES ABSENT)

function(run_fault_case name)
    cmake_parse_arguments(PARSE_ARGV 1 case "DEFER" "${fault_case_values}" "${fault_case_lists}")
    set(dir "${WORK}/${name}")
    if(case_IN)
        set(dir "${case_IN}")
    endif()
    file(REMOVE_RECURSE "${dir}")
    execute_process(COMMAND "${CMAKE_COMMAND}" -E make_directory "${dir}")
    foreach(folder ${case_FOLDERS})
        execute_process(COMMAND "${CMAKE_COMMAND}" -E make_directory "${dir}/${folder}")
    endforeach()
    foreach(link ${case_FULL_LINKS})
        file(CREATE_LINK "/dev/full" "${dir}/${link}" RESULT ignored SYMBOLIC)
    endforeach()
    foreach(link ${case_MISSING_LINKS})
        file(CREATE_LINK "${dir}/missing/${link}" "${dir}/${link}" RESULT ignored SYMBOLIC)
    endforeach()
    run_gen("${dir}" CLOSING "${case_CLOSING}" LIMIT "${case_LIMIT}")
    # Kept for check_fault_case, in this script's global scope.
    set_property(GLOBAL PROPERTY fault_case_${name} "${ARGN}")
    set_property(GLOBAL PROPERTY fault_case_${name}_status "${gen_status}")
    set_property(GLOBAL PROPERTY fault_case_${name}_out "${gen_out}")
    set_property(GLOBAL PROPERTY fault_case_${name}_err "${gen_err}")
    if(NOT case_DEFER)
        check_fault_case(${name} "${dir}")
    endif()
endfunction()

function(check_fault_case name dir)
    get_property(arguments GLOBAL PROPERTY fault_case_${name})
    cmake_parse_arguments(case "DEFER" "${fault_case_values}" "${fault_case_lists}" ${arguments})
    foreach(what status out err)
        get_property(${what} GLOBAL PROPERTY fault_case_${name}_${what})
    endforeach()
    set(started "")
    if(case_LIMIT)
        string(APPEND started " under --nofile=${case_LIMIT}")
    endif()
    if(case_CLOSING)
        string(APPEND started " started with [${case_CLOSING}]")
    endif()
    if(NOT status STREQUAL "${case_STATUS}" OR NOT out STREQUAL "" OR NOT err STREQUAL "${case_ERR}")
        message(FATAL_ERROR "${name}${started}: expected status ${case_STATUS}, nothing on standard output "
                            "and on standard error\n[${case_ERR}]\ngot status ${status}\n"
                            "standard output: [${out}]\nstandard error: [${err}]")
    endif()

    set(entries ${CASE_FILES})
    set(written ${CASE_FILES})
    set(failed ${case_FOLDERS} ${case_FULL_LINKS} ${case_MISSING_LINKS} ${case_ABSENT})
    foreach(rule ${case_CLOSES})
        string(REGEX REPLACE "=.*" "" refused "${rule}")
        list(APPEND failed "${refused}")
    endforeach()
    if(case_ABSENT)
        list(REMOVE_ITEM entries ${case_ABSENT})
    endif()
    if(failed)
        list(REMOVE_ITEM written ${failed})
    endif()
    expect_entries("${dir}" ${entries})
    expect_same_case_files("${dir}" "${REFERENCE}" ${written})
endfunction()
