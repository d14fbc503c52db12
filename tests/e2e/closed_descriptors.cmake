# Started with standard output or input closed (`gen >&-`, as a script or a
# service manager may start it), a file that cannot be written is reported
# with the same reason as in a normal start, and every other file is written
# exactly. With descriptor 1 closed the first file opens on it directly, so a
# folder in place of .1.in is the case that shows it.
# -DPLATFORM=linux|windows picks the reason (folder_reason in common.cmake).
include("${CMAKE_CURRENT_LIST_DIR}/common.cmake")

folder_reason(folder_reason)
find_program(SH sh REQUIRED)

set(closings "" ">&-" "<&-" "<&- >&-")
foreach(closing IN LISTS closings)
    set(dir "${WORK}/run")
    fresh_folder("${dir}")
    file(MAKE_DIRECTORY "${dir}/.1.in")
    execute_process(
        COMMAND "${SH}" -c "exec \"$@\" ${closing}" sh ${EMULATOR} "${GEN}"
        WORKING_DIRECTORY "${dir}"
        OUTPUT_VARIABLE out
        ERROR_VARIABLE err
        RESULT_VARIABLE status)
    if(NOT status STREQUAL "1" OR NOT out STREQUAL "" OR NOT err STREQUAL "gen: cannot write .1.in: ${folder_reason}\n")
        message(FATAL_ERROR "started with [${closing}]: expected status 1 and on standard error\n"
                            "[gen: cannot write .1.in: ${folder_reason}\n]\ngot status ${status}\n"
                            "standard output: [${out}]\nstandard error: [${err}]")
    endif()
    set(written ${CASE_FILES})
    list(REMOVE_ITEM written ".1.in")
    expect_entries("${dir}" ${CASE_FILES})
    expect_same_case_files("${dir}" "${REFERENCE}" ${written})
endforeach()
