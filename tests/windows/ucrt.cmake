# What the Universal CRT build adds to the Windows suite. There gen.exe is
# linked against the UCRT while the suite's C++ tools stay on msvcrt (see
# cmake/UniversalCrt.cmake); they only read files, so the checks above hold
# as they are. These show the rest: that the UCRT's own rand() makes the
# draws, and that the program writes the very bytes of the msvcrt build.

# The UCRT's draws, recorded by a program linked to it and replayed by
# check_draws. A run draws at most 16 * 2 + 2 * (25 + 24 + ... + 10) = 592 times.
add_executable(record_rand tools/record_rand.cpp)
gen_warnings(record_rand)
gen_use_ucrt(record_rand)
set(ucrt_draws "${CMAKE_CURRENT_BINARY_DIR}/ucrt_draws.txt")
add_test(NAME ucrt.rand_recorded COMMAND record_rand 592 "${ucrt_draws}")
set_tests_properties(ucrt.rand_recorded PROPERTIES FIXTURES_SETUP ucrt_draws)
add_test(NAME ucrt.draws_replayed COMMAND check_draws "${reference}" "${ucrt_draws}")
set_tests_properties(ucrt.draws_replayed PROPERTIES FIXTURES_REQUIRED "clean_data;ucrt_draws")

# The recording is the UCRT's only if the recorder imports nothing else.
add_test(NAME ucrt.recorder_imports
    COMMAND "${CMAKE_COMMAND}" "-DOBJDUMP=${GEN_MINGW_OBJDUMP}" "-DEXE=$<TARGET_FILE:record_rand>" -DCRT=ucrt
        -P "${CMAKE_CURRENT_LIST_DIR}/pe_imports.cmake")

# The same program linked to msvcrt, for the comparison. Both runtimes share
# Microsoft's generator and text mode, so the two sets must be identical.
add_executable(gen_msvcrt "${PROJECT_SOURCE_DIR}/src/main.cpp")
target_link_libraries(gen_msvcrt PRIVATE gen_writers)
gen_warnings(gen_msvcrt)
add_test(NAME ucrt.same_as_msvcrt
    COMMAND "${CMAKE_COMMAND}"
        "-DGEN=$<TARGET_FILE:gen_msvcrt>"
        "-DEMULATOR=${CMAKE_CROSSCOMPILING_EMULATOR}"
        "-DWORK=${runs}/msvcrt"
        "-DREFERENCE=${reference}"
        -P "${CMAKE_CURRENT_LIST_DIR}/same_as_msvcrt.cmake")
set_tests_properties(ucrt.same_as_msvcrt PROPERTIES FIXTURES_REQUIRED clean_data)

set(ucrt_wine_tests ucrt.rand_recorded ucrt.draws_replayed ucrt.same_as_msvcrt)
set_property(TEST ${ucrt_wine_tests} APPEND PROPERTY FIXTURES_REQUIRED wine)
set_property(TEST ${ucrt_wine_tests} PROPERTY ENVIRONMENT "${wine_env}")
