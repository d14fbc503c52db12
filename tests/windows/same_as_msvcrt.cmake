# The msvcrt build of the program, run in a fresh folder, must write exactly
# the thirty-two files of the UCRT build's clean run in REFERENCE. Every file
# that differs is named. Takes the arguments of the end-to-end scripts.
include("${CMAKE_CURRENT_LIST_DIR}/../e2e/common.cmake")

fresh_folder("${WORK}")
run_gen("${WORK}")
expect_clean_exit()
expect_entries("${WORK}" ${CASE_FILES})

expect_same_case_files("${WORK}" "${REFERENCE}" ${CASE_FILES})
