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
include("${CMAKE_CURRENT_LIST_DIR}/fault_case.cmake")

include("${CMAKE_CURRENT_LIST_DIR}/../texts.cmake")
require_program(PRLIMIT prlimit e2e.descriptor_limit util-linux)

run_fault_case(one_slot LIMIT 1 CLOSING "<&- >&-" STATUS 0 ERR "")
run_fault_case(one_slot_folder LIMIT 1 CLOSING "<&- >&-" FOLDERS .3.in STATUS 1
    ERR "gen: cannot write .3.in: Is a directory\n")
run_fault_case(no_spare LIMIT 3 CLOSING ">&-" ABSENT .1.in STATUS 1
    ERR "gen: cannot write .1.in: Too many open files\n")
