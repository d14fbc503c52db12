# A run in a fresh empty folder is silent, succeeds and writes exactly the
# case files. The clean run's folder is the reference the other checks read.
# With -DCOMPARE=ON the files must also be those of REFERENCE, byte for byte:
# a second run (e2e.identical_rerun) or another build of the program
# (ucrt.same_as_msvcrt) writes the same; every file that differs is named.
include("${CMAKE_CURRENT_LIST_DIR}/common.cmake")

fresh_folder("${WORK}")
run_gen("${WORK}")
expect_clean_exit()
expect_entries("${WORK}" ${CASE_FILES})
if(COMPARE)
    expect_same_case_files("${WORK}" "${REFERENCE}" ${CASE_FILES})
endif()
