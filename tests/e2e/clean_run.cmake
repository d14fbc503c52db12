# A run in a fresh empty folder is silent, succeeds and writes exactly the
# thirty-two case files. Its folder is the reference the other checks read.
include("${CMAKE_CURRENT_LIST_DIR}/common.cmake")

fresh_folder("${WORK}")
run_gen("${WORK}")
expect_clean_exit()
expect_entries("${WORK}" ${CASE_FILES})
