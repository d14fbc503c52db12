# add_wine_fixture(): the wine prefix GEN_WINE_PREFIX (cmake/Wine.cmake) made
# while the rest builds, and the fixture `wine` for the tests that run
# Windows programs in it. Its setup, wine.prefix, makes the prefix if the
# build could not, before any test can race another to make it, and keeps
# the prefix's wine server up for the whole run; its cleanup, wine.shutdown,
# stops the server (wine_session.cmake).
# Sets wine_env, the environment of a test that runs wine.
macro(add_wine_fixture)
    set(wine_env "WINEPREFIX=${GEN_WINE_PREFIX}" "WINEDEBUG=-all")
    # Making a prefix takes seconds, mostly waiting on wine: the build does
    # it beside the compiler. Should it fail there, wine.prefix tries again
    # and says why.
    add_custom_target(wine_prefix ALL
        COMMAND "${CMAKE_COMMAND}" "-DWINE=${GEN_WINE}" "-DPREFIX=${GEN_WINE_PREFIX}" -DON_FAILURE=WARNING
            -P "${PROJECT_SOURCE_DIR}/cmake/wine_prefix.cmake"
        COMMENT "Making the wine prefix ${GEN_WINE_PREFIX} unless it is made"
        VERBATIM)
    set(wine_session "${CMAKE_COMMAND}" "-DWINE=${GEN_WINE}" "-DWINESERVER=${GEN_WINESERVER}"
        "-DPREFIX=${GEN_WINE_PREFIX}")
    add_test(NAME wine.prefix
        COMMAND ${wine_session} -DACTION=start -P "${PROJECT_SOURCE_DIR}/tests/windows/wine_session.cmake")
    # Every Windows test waits for it: CTest starts it first.
    set_tests_properties(wine.prefix PROPERTIES FIXTURES_SETUP wine COST 2000)
    add_test(NAME wine.shutdown
        COMMAND ${wine_session} -DACTION=stop -P "${PROJECT_SOURCE_DIR}/tests/windows/wine_session.cmake")
    set_tests_properties(wine.shutdown PROPERTIES FIXTURES_CLEANUP wine)
endmacro()
