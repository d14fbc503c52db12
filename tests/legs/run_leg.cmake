# cmake -DPRESET=NAME -DCTEST=ctest -DLOG=FILE -P run_leg.cmake, from the
# source folder: the preset's tests, all that they print kept in FILE for the
# summaries after the tests (summaries.cmake); it fails as they do, showing it.
file(REMOVE "${LOG}")
get_filename_component(folder "${LOG}" DIRECTORY)
file(MAKE_DIRECTORY "${folder}")
execute_process(COMMAND "${CTEST}" --preset ${PRESET} OUTPUT_FILE "${LOG}" ERROR_FILE "${LOG}" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    file(READ "${LOG}" said)
    message("${said}")
    message(FATAL_ERROR "the ${PRESET} leg failed (ctest --preset ${PRESET}: ${status})")
endif()
