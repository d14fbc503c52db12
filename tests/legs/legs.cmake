# GEN_LEGS: the other legs of the suite, each the tree of a preset of its own
# (build/<preset>), built with this tree and run as one test of it, leg.<preset>,
# beside this tree's own tests: so the test command keeps every core busy from
# its start to its end, where one leg after another left them idle at each
# leg's start and end. After this tree's summary, each leg's own follows.
foreach(leg IN LISTS GEN_LEGS)
    add_custom_target(leg_${leg} ALL
        COMMAND "${CMAKE_COMMAND}" "-DPRESET=${leg}" -P "${CMAKE_CURRENT_LIST_DIR}/build_leg.cmake"
        WORKING_DIRECTORY "${PROJECT_SOURCE_DIR}"
        COMMENT "Configuring and building the ${leg} leg in build/${leg}"
        VERBATIM)
    add_test(NAME leg.${leg}
        COMMAND "${CMAKE_COMMAND}" "-DPRESET=${leg}" "-DCTEST=${CMAKE_CTEST_COMMAND}"
            "-DLOG=${CMAKE_BINARY_DIR}/legs/${leg}.log" -P "${CMAKE_CURRENT_LIST_DIR}/run_leg.cmake"
        WORKING_DIRECTORY "${PROJECT_SOURCE_DIR}")
    # The longest: started first, and with the time that a whole suite may take on a slow machine.
    set_tests_properties(leg.${leg} PROPERTIES COST 10000 TIMEOUT 3600)
endforeach()
