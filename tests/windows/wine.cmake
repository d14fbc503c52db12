# The Windows build's tests run through wine (the toolchain's emulator), in
# the build's wine prefix, which the fixture `wine` has ready before the
# first of them starts. Every test defined so far runs a Windows program,
# but for the checks of the programs' imports, which only read them.
include(Wine)
include("${CMAKE_CURRENT_LIST_DIR}/prefix_fixture.cmake")
get_directory_property(windows_tests TESTS)
list(FILTER windows_tests EXCLUDE REGEX "_imports$")
add_wine_fixture()
set_property(TEST ${windows_tests} APPEND PROPERTY FIXTURES_REQUIRED wine)
set_property(TEST ${windows_tests} PROPERTY ENVIRONMENT "${wine_env}")
