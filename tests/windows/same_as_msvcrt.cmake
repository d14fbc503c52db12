# The msvcrt build of the program, run in a fresh folder, must write exactly
# the thirty-two files of the UCRT build's clean run in REFERENCE. Every file
# that differs is named. Takes the arguments of the end-to-end scripts.
include("${CMAKE_CURRENT_LIST_DIR}/../e2e/common.cmake")

fresh_folder("${WORK}")
run_gen("${WORK}")
expect_clean_exit()
expect_entries("${WORK}" ${CASE_FILES})

set(differing "")
foreach(k RANGE 1 16)  # in the order the run writes them
    foreach(name ".${k}.in" ".${k}.out")
        file(SHA256 "${WORK}/${name}" msvcrt_hash)
        file(SHA256 "${REFERENCE}/${name}" ucrt_hash)
        if(NOT msvcrt_hash STREQUAL ucrt_hash)
            list(APPEND differing "${name}")
        endif()
    endforeach()
endforeach()
if(differing)
    list(JOIN differing ", " differing)
    message(FATAL_ERROR "the msvcrt build writes ${differing} differently from the UCRT build "
                        "(compare ${WORK} with ${REFERENCE})")
endif()
