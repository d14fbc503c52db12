# Files that cannot be written. The run names each on standard error, in the
# order it writes them, with the C runtime's reason, and exits 1; nothing goes
# to standard output, and every other file is exactly what a clean run writes.
#  mixed       a folder in place of one file, a link to /dev/full (the opening
#              succeeds, the writing fails) and a link into a folder that does
#              not exist. The last file is a link to /dev/full as well, because
#              no later opening checks it: only the run's final check can.
#  every_file  a folder in place of each of the case files: all are named.
# -DPLATFORM=linux|windows picks the reasons (folder_reason in common.cmake).
include("${CMAKE_CURRENT_LIST_DIR}/common.cmake")
include("${CMAKE_CURRENT_LIST_DIR}/fault_case.cmake")

folder_reason(folder_reason)

string(CONCAT mixed_err
    "gen: cannot write .3.in: ${folder_reason}\n"
    "gen: cannot write .6.out: No space left on device\n"
    "gen: cannot write .11.in: No such file or directory\n"
    "gen: cannot write .16.out: No space left on device\n")
run_fault_case(mixed FOLDERS .3.in FULL_LINKS .6.out .16.out MISSING_LINKS .11.in STATUS 1 ERR "${mixed_err}")

set(every_file_err "")
foreach(name ${CASE_FILES_IN_ORDER})
    string(APPEND every_file_err "gen: cannot write ${name}: ${folder_reason}\n")
endforeach()
run_fault_case(every_file FOLDERS ${CASE_FILES_IN_ORDER} STATUS 1 ERR "${every_file_err}")
