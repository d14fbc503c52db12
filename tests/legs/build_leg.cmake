# cmake -DPRESET=NAME -P build_leg.cmake, from the source folder: configures
# the preset's tree and builds it, as `cmake --workflow --preset NAME` does.
foreach(step "--preset;${PRESET}" "--build;--preset;${PRESET}")
    execute_process(COMMAND "${CMAKE_COMMAND}" ${step} RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        list(JOIN step " " shown)
        message(FATAL_ERROR "the ${PRESET} leg: cmake ${shown} failed (${status})")
    endif()
endforeach()
