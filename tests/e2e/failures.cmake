# Files that cannot be written: a folder in place of one, a link to /dev/full
# (the opening succeeds, the writing fails) and a link into a folder that does
# not exist. The last file is a link to /dev/full as well, because no later
# opening checks it: only the run's final check can catch it. The run names
# each on standard error with the C runtime's reason and exits 1, and every
# other file is exactly what a clean run writes.
# -DPLATFORM=linux|windows picks the reasons (folder_reason in common.cmake).
include("${CMAKE_CURRENT_LIST_DIR}/common.cmake")

folder_reason(folder_reason)

fresh_folder("${WORK}")
file(MAKE_DIRECTORY "${WORK}/.3.in")
file(CREATE_LINK "/dev/full" "${WORK}/.6.out" SYMBOLIC)
file(CREATE_LINK "${WORK}/missing/.11.in" "${WORK}/.11.in" SYMBOLIC)
file(CREATE_LINK "/dev/full" "${WORK}/.16.out" SYMBOLIC)
set(failed ".3.in" ".6.out" ".11.in" ".16.out")
string(CONCAT expected_err
    "gen: cannot write .3.in: ${folder_reason}\n"
    "gen: cannot write .6.out: No space left on device\n"
    "gen: cannot write .11.in: No such file or directory\n"
    "gen: cannot write .16.out: No space left on device\n")

run_gen("${WORK}")
if(NOT gen_status STREQUAL "1" OR NOT gen_out STREQUAL "")
    message(FATAL_ERROR "expected status 1 and nothing on standard output, got status "
                        "${gen_status}\nstandard output: [${gen_out}]\nstandard error: [${gen_err}]")
endif()
if(NOT gen_err STREQUAL expected_err)
    message(FATAL_ERROR "standard error is\n[${gen_err}]\nexpected\n[${expected_err}]")
endif()

expect_entries("${WORK}" ${CASE_FILES})
set(written ${CASE_FILES})
list(REMOVE_ITEM written ${failed})
expect_same_case_files("${WORK}" "${REFERENCE}" ${written})
