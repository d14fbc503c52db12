# Case files already in the folder are truncated and rewritten exactly; any
# other file, even one named like a case the program does not write, is left alone.
include("${CMAKE_CURRENT_LIST_DIR}/common.cmake")

fresh_folder("${WORK}")
string(REPEAT "stale data, longer than any case file\n" 200 stale)
foreach(name ${CASE_FILES})
    file(WRITE "${WORK}/${name}" "${stale}")
endforeach()
set(bystanders "notes.txt" ".17.in" ".0.out" "1.in")
foreach(name ${bystanders})
    file(WRITE "${WORK}/${name}" "${name} belongs to the problem setter\n")
endforeach()

run_gen("${WORK}")
expect_clean_exit()
expect_entries("${WORK}" ${CASE_FILES} ${bystanders})
expect_same_case_files("${WORK}" "${REFERENCE}" ${CASE_FILES})
foreach(name ${bystanders})
    file(READ "${WORK}/${name}" content)
    if(NOT content STREQUAL "${name} belongs to the problem setter\n")
        message(FATAL_ERROR "${name} was changed")
    endif()
endforeach()
