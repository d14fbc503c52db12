# A second run, in another folder, writes the same bytes.
include("${CMAKE_CURRENT_LIST_DIR}/common.cmake")

fresh_folder("${WORK}")
run_gen("${WORK}")
expect_clean_exit()
expect_entries("${WORK}" ${CASE_FILES})
expect_same_case_files("${WORK}" "${REFERENCE}" ${CASE_FILES})
