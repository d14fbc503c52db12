# What the Universal CRT build adds to the Windows suite. There gen.exe is
# linked against the UCRT while the suite's C++ tools stay on msvcrt (see
# cmake/UniversalCrt.cmake); they only read files, so the checks above hold
# as they are. These show the rest: that the UCRT's own rand() makes the
# draws, and that the program writes the very bytes of the msvcrt build.

# The UCRT's draws, recorded by a program linked to it and replayed by
# check_draws: as many as a run can make, two sizes and then at most
# 2 * (k + GEN_SIZE_SPREAD - 1) values for each case k.
set(ucrt_draw_count 0)
foreach(k RANGE 1 ${GEN_CASES})
    math(EXPR ucrt_draw_count "${ucrt_draw_count} + 2 + 2 * (${k} + ${GEN_SIZE_SPREAD} - 1)")
endforeach()
set(ucrt_draws "${CMAKE_CURRENT_BINARY_DIR}/ucrt_draws.txt")
add_test(NAME ucrt.rand_recorded COMMAND record_rand ${ucrt_draw_count} "${ucrt_draws}")
set_tests_properties(ucrt.rand_recorded PROPERTIES FIXTURES_SETUP ucrt_draws)
add_test(NAME ucrt.draws_replayed COMMAND check_draws "${reference}" "${ucrt_draws}")
set_tests_properties(ucrt.draws_replayed PROPERTIES FIXTURES_REQUIRED "clean_data;ucrt_draws")

# The same program linked to msvcrt, for the comparison. Both runtimes share
# Microsoft's generator and text mode, so the two sets must be identical.
add_executable(gen_msvcrt "${PROJECT_SOURCE_DIR}/src/main.cpp")
target_link_libraries(gen_msvcrt PRIVATE gen_writers)
gen_warnings(gen_msvcrt)
add_e2e_test(ucrt.same_as_msvcrt SCRIPT clean_run GEN "$<TARGET_FILE:gen_msvcrt>" -DCOMPARE=ON)
set_tests_properties(ucrt.same_as_msvcrt PROPERTIES FIXTURES_REQUIRED clean_data)
