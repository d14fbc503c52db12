# add_wine_fixture(): the wine prefix GEN_WINE_PREFIX (cmake/Wine.cmake) made
# while the rest builds, and the fixture `wine` for the tests that run
# Windows programs in it. Its setup, wine.prefix, makes the prefix if the
# build could not, before any test can race another to make it, and starts
# wine's services (start_wine.cmake); its cleanup, wine.shutdown, waits for
# the prefix's wine server, which writes the registry as it ends, so that
# nothing of wine outlives the run.
# Sets wine_env, the environment of a test that runs wine.
macro(add_wine_fixture)
    set(wine_env "WINEPREFIX=${GEN_WINE_PREFIX}" "WINEDEBUG=-all")
    # Making a prefix takes seconds, mostly waiting on wine: the build does
    # it beside the compiler. Should it fail there, wine.prefix tries again
    # and says why.
    set(wine_args "-DWINE=${GEN_WINE}" "-DWINESERVER=${GEN_WINESERVER}" "-DPREFIX=${GEN_WINE_PREFIX}")
    add_custom_target(wine_prefix ALL
        COMMAND "${CMAKE_COMMAND}" ${wine_args} -DON_FAILURE=WARNING -P "${PROJECT_SOURCE_DIR}/cmake/wine_prefix.cmake"
        COMMENT "Making the wine prefix ${GEN_WINE_PREFIX} unless it is made"
        VERBATIM)
    add_test(NAME wine.prefix
        COMMAND "${CMAKE_COMMAND}" ${wine_args} -P "${PROJECT_SOURCE_DIR}/tests/windows/start_wine.cmake")
    # Every Windows test waits for it: CTest starts it first.
    set_tests_properties(wine.prefix PROPERTIES FIXTURES_SETUP wine COST 2000)
    add_test(NAME wine.shutdown COMMAND "${GEN_WINESERVER}" --wait)
    set_tests_properties(wine.shutdown PROPERTIES FIXTURES_CLEANUP wine ENVIRONMENT "${wine_env}")
endmacro()
