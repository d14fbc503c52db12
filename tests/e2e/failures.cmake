# Files that cannot be written. The run names each on standard error, in the
# order it writes them, with the C runtime's reason, and exits 1; nothing goes
# to standard output, and every other file is exactly what a clean run writes.
#  mixed       a folder in place of one file, a link to /dev/full (the opening
#              succeeds, the writing fails) and a link into a folder that does
#              not exist. The last file is a link to /dev/full as well, because
#              no later opening checks it: only the run's final check can.
#  every_file  a folder in place of each of the 32 files: all 32 are named.
# -DPLATFORM=linux|windows picks the reasons (folder_reason in common.cmake).
include("${CMAKE_CURRENT_LIST_DIR}/common.cmake")

folder_reason(folder_reason)

# The thirty-two names in the order the program writes them.
set(written_order "")
foreach(k RANGE 1 16)
    list(APPEND written_order ".${k}.in" ".${k}.out")
endforeach()

set(cases mixed every_file)
set(mixed_folders ".3.in")
set(mixed_full_links ".6.out" ".16.out")
set(mixed_missing_links ".11.in")
string(CONCAT mixed_expected_err
    "gen: cannot write .3.in: ${folder_reason}\n"
    "gen: cannot write .6.out: No space left on device\n"
    "gen: cannot write .11.in: No such file or directory\n"
    "gen: cannot write .16.out: No space left on device\n")
set(every_file_folders ${written_order})
set(every_file_expected_err "")
foreach(name ${written_order})
    string(APPEND every_file_expected_err "gen: cannot write ${name}: ${folder_reason}\n")
endforeach()

foreach(case ${cases})
    set(dir "${WORK}/${case}")
    fresh_folder("${dir}")
    foreach(name ${${case}_folders})
        file(MAKE_DIRECTORY "${dir}/${name}")
    endforeach()
    foreach(name ${${case}_full_links})
        file(CREATE_LINK "/dev/full" "${dir}/${name}" SYMBOLIC)
    endforeach()
    foreach(name ${${case}_missing_links})
        file(CREATE_LINK "${dir}/missing/${name}" "${dir}/${name}" SYMBOLIC)
    endforeach()

    run_gen("${dir}")
    if(NOT gen_status STREQUAL "1" OR NOT gen_out STREQUAL "")
        message(FATAL_ERROR "${case}: expected status 1 and nothing on standard output, got status "
                            "${gen_status}\nstandard output: [${gen_out}]\nstandard error: [${gen_err}]")
    endif()
    if(NOT gen_err STREQUAL ${case}_expected_err)
        message(FATAL_ERROR "${case}: standard error is\n[${gen_err}]\nexpected\n[${${case}_expected_err}]")
    endif()

    expect_entries("${dir}" ${CASE_FILES})
    set(written ${CASE_FILES})
    list(REMOVE_ITEM written ${${case}_folders} ${${case}_full_links} ${${case}_missing_links})
    expect_same_case_files("${dir}" "${REFERENCE}" ${written})
endforeach()
