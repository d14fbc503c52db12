# Started with almost no free descriptors (`prlimit --nofile=N`, closed
# standard streams), gen has none to spare for the duplicate that its
# close-time check closes. A file that was written completely is still not a
# failed file: only files that truly could not be created are named, with the
# system's reason, and every other file is exactly what a clean run writes.
#  one_slot  only descriptor 0 may be opened, and it is free: each file in turn
#            is written on it, and the run is clean.
#  one_slot_folder  as one_slot, with a folder in place of .3.in: named with
#            the reason the opening itself gave.
#  no_spare  descriptors 0 to 2 only, and the null device that gen keeps on
#            descriptor 1 takes the only free one, so .1.in cannot be created.
# (e2e.close_failures_no_spare shows that a refusal at close is still caught.)
# Linux only; without prlimit (util-linux) it says so and CTest counts it as
# skipped.
include("${CMAKE_CURRENT_LIST_DIR}/common.cmake")

find_program(PRLIMIT prlimit)
if(NOT PRLIMIT)
    message("e2e.descriptor_limit skipped: prlimit is missing (Debian: apt-get install util-linux)")
    return()
endif()

set(cases one_slot one_slot_folder no_spare)
set(one_slot_limit 1)
set(one_slot_closing "<&- >&-")
set(one_slot_failed "")
set(one_slot_expected_err "")
set(one_slot_expected_status 0)
set(one_slot_folder_limit 1)
set(one_slot_folder_closing "<&- >&-")
set(one_slot_folder_folders ".3.in")
set(one_slot_folder_failed ".3.in")
set(one_slot_folder_expected_err "gen: cannot write .3.in: Is a directory\n")
set(one_slot_folder_expected_status 1)
set(no_spare_limit 3)
set(no_spare_closing ">&-")
set(no_spare_failed ".1.in")
set(no_spare_expected_err "gen: cannot write .1.in: Too many open files\n")
set(no_spare_expected_status 1)

foreach(case ${cases})
    set(dir "${WORK}/${case}")
    fresh_folder("${dir}")
    foreach(folder ${${case}_folders})
        file(MAKE_DIRECTORY "${dir}/${folder}")
    endforeach()
    run_gen_limited("${dir}" ${${case}_limit} "${${case}_closing}")
    if(NOT gen_status STREQUAL ${case}_expected_status OR NOT gen_out STREQUAL ""
       OR NOT gen_err STREQUAL ${case}_expected_err)
        message(FATAL_ERROR "${case} (--nofile=${${case}_limit}, started with [${${case}_closing}]): expected "
                            "status ${${case}_expected_status} and on standard error\n[${${case}_expected_err}]\n"
                            "got status ${gen_status}\nstandard output: [${gen_out}]\nstandard error: [${gen_err}]")
    endif()
    set(written ${CASE_FILES})
    if(${case}_failed)
        list(REMOVE_ITEM written ${${case}_failed})
    endif()
    expect_entries("${dir}" ${written} ${${case}_folders})
    expect_same_case_files("${dir}" "${REFERENCE}" ${written})
endforeach()
