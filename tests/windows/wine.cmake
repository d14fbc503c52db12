# The Windows build's tests run through wine (the toolchain's emulator), in a
# private prefix inside the build tree that is made afresh once per test run
# and shut down after it.
if(NOT CMAKE_CROSSCOMPILING_EMULATOR)
    message(FATAL_ERROR "wine was not found; it runs the Windows build's tests (Debian: apt-get install wine wine64)")
endif()
get_filename_component(wine_dir "${CMAKE_CROSSCOMPILING_EMULATOR}" DIRECTORY)
find_program(GEN_WINESERVER NAMES wineserver wineserver-stable HINTS "${wine_dir}" /usr/lib/wine REQUIRED)

set(wine_prefix "${CMAKE_BINARY_DIR}/wineprefix")
set(wine_env "WINEPREFIX=${wine_prefix}" "WINEDEBUG=-all")

get_directory_property(windows_tests TESTS)

add_test(NAME wine.prefix
    COMMAND "${CMAKE_COMMAND}" "-DWINE=${CMAKE_CROSSCOMPILING_EMULATOR}" "-DPREFIX=${wine_prefix}"
        -P "${CMAKE_CURRENT_LIST_DIR}/fresh_prefix.cmake")
set_tests_properties(wine.prefix PROPERTIES FIXTURES_SETUP wine ENVIRONMENT "${wine_env}")
add_test(NAME wine.shutdown COMMAND "${GEN_WINESERVER}" --wait)
set_tests_properties(wine.shutdown PROPERTIES FIXTURES_CLEANUP wine ENVIRONMENT "${wine_env}")

set_property(TEST ${windows_tests} APPEND PROPERTY FIXTURES_REQUIRED wine)
set_property(TEST ${windows_tests} PROPERTY ENVIRONMENT "${wine_env}")

# Under wine, tmpfile() in processes started at the same moment can hand out
# one and the same file, and the unit tests capture the writers' bytes through
# it: parallel unit tests then read each other's bytes. Run them one at a time.
set(unit_tests ${windows_tests})
list(FILTER unit_tests INCLUDE REGEX "^unit\\.")
set_property(TEST ${unit_tests} PROPERTY RESOURCE_LOCK tmpfile)

find_program(GEN_MINGW_OBJDUMP NAMES x86_64-w64-mingw32-objdump REQUIRED)
add_test(NAME windows.pe_imports
    COMMAND "${CMAKE_COMMAND}" "-DOBJDUMP=${GEN_MINGW_OBJDUMP}" "-DEXE=$<TARGET_FILE:gen>"
        -P "${CMAKE_CURRENT_LIST_DIR}/pe_imports.cmake")
