# add_wine_prefix_fixture(WINE WINESERVER PREFIX): the fixture `wine` for the
# tests that run Windows programs in the wine prefix PREFIX. Its setup,
# wine.prefix, makes the prefix afresh, so that no run of the suite sees what
# an earlier one left there and no test races another to make it; its
# cleanup, wine.shutdown, waits for the prefix's wine server, which writes
# the registry as it ends, so that nothing of wine outlives the run.
function(add_wine_prefix_fixture wine wineserver prefix)
    set(env "WINEPREFIX=${prefix}" "WINEDEBUG=-all")
    add_test(NAME wine.prefix
        COMMAND "${CMAKE_COMMAND}" "-DWINE=${wine}" "-DPREFIX=${prefix}"
            -P "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/fresh_prefix.cmake")
    set_tests_properties(wine.prefix PROPERTIES FIXTURES_SETUP wine ENVIRONMENT "${env}")
    add_test(NAME wine.shutdown COMMAND "${wineserver}" --wait)
    set_tests_properties(wine.shutdown PROPERTIES FIXTURES_CLEANUP wine ENVIRONMENT "${env}")
endfunction()
