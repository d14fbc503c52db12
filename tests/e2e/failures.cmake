# Files that cannot be written: a folder in place of one, a link to /dev/full
# (the opening succeeds, the writing fails) and a link into a folder that does
# not exist. The run names each on standard error and exits 1, and every other
# file is exactly what a clean run writes.
# -DPLATFORM=linux checks all three with the C library's exact reasons;
# -DPLATFORM=windows checks the folder, whose reason is the runtime's own.
include("${CMAKE_CURRENT_LIST_DIR}/common.cmake")

fresh_folder("${WORK}")
file(MAKE_DIRECTORY "${WORK}/.3.in")
set(failed ".3.in")
if(PLATFORM STREQUAL "linux")
    file(CREATE_LINK "/dev/full" "${WORK}/.6.out" SYMBOLIC)
    file(CREATE_LINK "${WORK}/missing/.11.in" "${WORK}/.11.in" SYMBOLIC)
    list(APPEND failed ".6.out" ".11.in")
    set(expected_err
        "gen: cannot write .3.in: Is a directory\n"
        "gen: cannot write .6.out: No space left on device\n"
        "gen: cannot write .11.in: No such file or directory\n")
    string(CONCAT expected_err ${expected_err})
elseif(PLATFORM STREQUAL "windows")
    set(expected_err_pattern "^gen: cannot write \\.3\\.in: [^\n]+\n$")
else()
    message(FATAL_ERROR "-DPLATFORM must be linux or windows")
endif()

run_gen("${WORK}")
if(NOT gen_status STREQUAL "1" OR NOT gen_out STREQUAL "")
    message(FATAL_ERROR "expected status 1 and nothing on standard output, got status "
                        "${gen_status}\nstandard output: [${gen_out}]\nstandard error: [${gen_err}]")
endif()
if(DEFINED expected_err AND NOT gen_err STREQUAL expected_err)
    message(FATAL_ERROR "standard error is\n[${gen_err}]\nexpected\n[${expected_err}]")
endif()
if(DEFINED expected_err_pattern AND NOT gen_err MATCHES "${expected_err_pattern}")
    message(FATAL_ERROR "standard error is\n[${gen_err}]\nexpected a line naming .3.in")
endif()

expect_entries("${WORK}" ${CASE_FILES})
set(written ${CASE_FILES})
list(REMOVE_ITEM written ${failed})
expect_same_case_files("${WORK}" "${REFERENCE}" ${written})
