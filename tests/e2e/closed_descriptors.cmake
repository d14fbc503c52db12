# Started with standard output or input closed (`gen >&-`, as a script or a
# service manager may start it), a file that cannot be written is reported
# with the same reason as in a normal start, and every other file is written
# exactly. With descriptor 1 closed the first file opens on it directly, so a
# folder in place of .1.in is the case that shows it.
# -DPLATFORM=linux|windows picks the reason (folder_reason in common.cmake).
include("${CMAKE_CURRENT_LIST_DIR}/common.cmake")
include("${CMAKE_CURRENT_LIST_DIR}/fault_case.cmake")

folder_reason(folder_reason)
set(closed_none "")
set(closed_output ">&-")
set(closed_input "<&-")
set(closed_both "<&- >&-")
foreach(case closed_none closed_output closed_input closed_both)
    run_fault_case(${case} CLOSING "${${case}}" FOLDERS .1.in STATUS 1
        ERR "gen: cannot write .1.in: ${folder_reason}\n")
endforeach()
