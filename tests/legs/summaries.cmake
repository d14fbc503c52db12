# Run by CTest after the tests of the tree BUILD (its CTestCustom.cmake): the
# summary of each leg in LEGS (a comma-separated list) that ran with them, as its own ctest printed it,
# from its summary line on (run_leg.cmake kept it in BUILD/legs/<leg>.log).
cmake_minimum_required(VERSION 3.20)

set(log "")
foreach(name LastTest.log.tmp LastTest.log)
    if(EXISTS "${BUILD}/Testing/Temporary/${name}")
        file(READ "${BUILD}/Testing/Temporary/${name}" log)
        break()
    endif()
endforeach()
string(REPLACE "," ";" LEGS "${LEGS}")
foreach(leg IN LISTS LEGS)
    set(kept "${BUILD}/legs/${leg}.log")
    string(FIND "${log}" " Testing: leg.${leg}\n" ran)
    if(ran EQUAL -1 OR NOT EXISTS "${kept}")
        continue()
    endif()
    file(READ "${kept}" text)
    if(text MATCHES "\n([0-9]+% tests passed, .*)$")
        message(NOTICE "\nThe ${leg} leg (build/${leg}):\n${CMAKE_MATCH_1}")
    endif()
endforeach()
