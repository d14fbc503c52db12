# add_wine_fixture(): the fixture `wine` for the tests that run Windows
# programs in the wine prefix GEN_WINE_PREFIX (cmake/Wine.cmake). Its setup,
# wine.prefix, makes the prefix if it is not made, before any test can race
# another to make it; its cleanup, wine.shutdown, waits for the prefix's wine
# server, which writes the registry as it ends, so that nothing of wine
# outlives the run.
# Sets wine_env, the environment of a test that runs wine.
macro(add_wine_fixture)
    set(wine_env "WINEPREFIX=${GEN_WINE_PREFIX}" "WINEDEBUG=-all")
    add_test(NAME wine.prefix
        COMMAND "${CMAKE_COMMAND}" "-DWINE=${GEN_WINE}" "-DPREFIX=${GEN_WINE_PREFIX}"
            -P "${PROJECT_SOURCE_DIR}/cmake/wine_prefix.cmake")
    # Every Windows test waits for it, and making a prefix takes seconds:
    # CTest starts it first.
    set_tests_properties(wine.prefix PROPERTIES FIXTURES_SETUP wine COST 2000)
    add_test(NAME wine.shutdown COMMAND "${GEN_WINESERVER}" --wait)
    set_tests_properties(wine.shutdown PROPERTIES FIXTURES_CLEANUP wine ENVIRONMENT "${wine_env}")
endmacro()
