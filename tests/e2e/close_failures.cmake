# Files that the file system refuses only when they are closed, as NFS, SMB and
# many FUSE file systems do for quota and server errors. The test mounts
# fault_fs (tests/fault_fs/) in its folder and runs gen in one subfolder of it
# per case below. Each refused file must be named once with its own reason,
# every other file must be exactly what a clean run writes, and the status 1.
# Takes -DFAULT_FS=<fault_fs, empty if it was not built> -DFUSERMOUNT=<fusermount3>,
# and -DUNDER_LIMIT=ON for the cases that start gen under a descriptor limit
# instead of the others (they need prlimit, from util-linux).
# Where FUSE cannot be used here, it says so and CTest counts it as skipped.
include("${CMAKE_CURRENT_LIST_DIR}/common.cmake")
include("${CMAKE_CURRENT_LIST_DIR}/fault_case.cmake")

# Each case's arguments for run_fault_case. A file in the middle of the run;
# the last file, which only the exit closes; a refused close followed at once
# by a file that cannot be created. Under a limit: a file in the middle when
# no descriptor is left for the duplicate that the check closes
# (`prlimit --nofile=1`, standard input and output closed).
set(middle CLOSES .5.in=EDQUOT STATUS 1 ERR "gen: cannot write .5.in: Disk quota exceeded\n")
set(last CLOSES .16.out=EIO STATUS 1 ERR "gen: cannot write .16.out: Input/output error\n")
string(CONCAT then_refused_err
    "gen: cannot write .8.in: No space left on device\n"
    "gen: cannot write .8.out: Is a directory\n")
set(then_refused CLOSES .8.in=ENOSPC FOLDERS .8.out STATUS 1 ERR "${then_refused_err}")
set(no_spare CLOSES .5.in=EDQUOT LIMIT 1 CLOSING "<&- >&-" STATUS 1
    ERR "gen: cannot write .5.in: Disk quota exceeded\n")

if(UNDER_LIMIT)
    set(cases no_spare)
    set(test_name e2e.close_failures_no_spare)
else()
    set(cases middle last then_refused)
    set(test_name e2e.close_failures)
endif()

macro(skip reason)
    message("${test_name} skipped: ${reason}")
    return()
endmacro()

if(NOT FAULT_FS)
    skip("fault_fs was not built, libfuse3 is missing (Debian: apt-get install libfuse3-dev fuse3)")
endif()
if(NOT FUSERMOUNT)
    skip("fusermount3 is missing (Debian: apt-get install fuse3)")
endif()
file(GLOB dev_fuse "/dev/fuse")  # (EXISTS would also require read permission)
if(NOT dev_fuse)
    skip("/dev/fuse is missing: this kernel or container offers no FUSE")
endif()
find_program(PRLIMIT prlimit)
if(UNDER_LIMIT AND NOT PRLIMIT)
    skip("prlimit is missing (Debian: apt-get install util-linux)")
endif()

set(mnt "${WORK}/mnt")
# A run that was killed may have left its mount behind.
execute_process(COMMAND "${FUSERMOUNT}" -u -z "${mnt}" OUTPUT_QUIET ERROR_QUIET)
fresh_folder("${WORK}")
file(MAKE_DIRECTORY "${mnt}")

set(rules "")
foreach(case ${cases})
    cmake_parse_arguments(fault "DEFER" "${fault_case_values}" "${fault_case_lists}" ${${case}})
    foreach(rule ${fault_CLOSES})
        list(APPEND rules "/${case}/${rule}")
    endforeach()
endforeach()
execute_process(COMMAND "${FAULT_FS}" "${mnt}" ${rules} RESULT_VARIABLE mounted ERROR_VARIABLE mount_err
                ERROR_STRIP_TRAILING_WHITESPACE)
if(mounted EQUAL 3)
    skip("the FUSE mount was refused: ${mount_err}")
elseif(NOT mounted EQUAL 0)
    message(FATAL_ERROR "fault_fs failed (${mounted}): ${mount_err}")
endif()

# Nothing between the mount and the unmount may stop the script: run gen and
# copy each case's folder out of the mount, and check the copies afterwards.
foreach(case ${cases})
    run_fault_case(${case} IN "${mnt}/${case}" DEFER ${${case}})
    execute_process(COMMAND "${CMAKE_COMMAND}" -E copy_directory "${mnt}/${case}" "${WORK}/${case}"
                    RESULT_VARIABLE ${case}_copied)
endforeach()
execute_process(COMMAND "${FUSERMOUNT}" -u "${mnt}" RESULT_VARIABLE unmounted ERROR_VARIABLE unmount_err)
if(NOT unmounted EQUAL 0)
    execute_process(COMMAND "${FUSERMOUNT}" -u -z "${mnt}")
    message(FATAL_ERROR "could not unmount ${mnt}: ${unmount_err}")
endif()

foreach(case ${cases})
    if(NOT ${case}_copied EQUAL 0)
        message(FATAL_ERROR "${case}: could not copy the files out of the mount")
    endif()
    check_fault_case(${case} "${WORK}/${case}")
endforeach()
