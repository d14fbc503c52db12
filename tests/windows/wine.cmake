# The Windows build's tests run through wine (the toolchain's emulator), in
# the build's wine prefix (cmake/WinePrefix.cmake): a private one inside the
# build tree, made afresh once per test run and shut down after it, or the
# one GEN_WINE_PREFIX names, which its owner makes and shuts down. Either way
# the fixture `wine` has it ready before the first test that runs wine.
if(NOT CMAKE_CROSSCOMPILING_EMULATOR)
    message(FATAL_ERROR "wine was not found; it runs the Windows build's tests (Debian: apt-get install wine wine64)")
endif()

set(wine_env "WINEPREFIX=${GEN_WINE_PREFIX_DIR}" "WINEDEBUG=-all")

get_directory_property(windows_tests TESTS)

if(GEN_WINE_PREFIX_SHARED)
    add_test(NAME wine.prefix
        COMMAND "${CMAKE_COMMAND}" "-DPREFIX=${GEN_WINE_PREFIX_DIR}"
            -P "${CMAKE_CURRENT_LIST_DIR}/given_prefix.cmake")
    set_tests_properties(wine.prefix PROPERTIES FIXTURES_SETUP wine)
else()
    get_filename_component(wine_dir "${CMAKE_CROSSCOMPILING_EMULATOR}" DIRECTORY)
    find_program(GEN_WINESERVER NAMES wineserver wineserver-stable HINTS "${wine_dir}" /usr/lib/wine REQUIRED)
    include("${CMAKE_CURRENT_LIST_DIR}/prefix_fixture.cmake")
    add_wine_prefix_fixture("${CMAKE_CROSSCOMPILING_EMULATOR}" "${GEN_WINESERVER}" "${GEN_WINE_PREFIX_DIR}")
endif()

set_property(TEST ${windows_tests} APPEND PROPERTY FIXTURES_REQUIRED wine)
set_property(TEST ${windows_tests} PROPERTY ENVIRONMENT "${wine_env}")

find_program(GEN_MINGW_OBJDUMP NAMES x86_64-w64-mingw32-objdump REQUIRED)
add_test(NAME windows.pe_imports
    COMMAND "${CMAKE_COMMAND}" "-DOBJDUMP=${GEN_MINGW_OBJDUMP}" "-DEXE=$<TARGET_FILE:gen>"
        "-DCRT=${GEN_WINDOWS_CRT}" -P "${CMAKE_CURRENT_LIST_DIR}/pe_imports.cmake")
