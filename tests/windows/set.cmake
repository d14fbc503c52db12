# The Windows set in the native suite. gen.exe is cross-built by this tree
# (cmake/WindowsData.cmake) and run under wine by windows.generate, the setup
# of the fixture windows_data, into GEN_WINDOWS_DATA; data.checksums.windows
# compares it with its checksum list, and problem/ adds its report and
# package. Without mingw-w64 or wine, GEN_WINDOWS_DATA_SKIP says what to
# install, and each of these tests is reported as skipped with that reason
# (a skipped setup would not stop the tests that need it).
set(GEN_WINDOWS_DATA "${runs}/windows_set")
gen_windows_exe(windows_exe GEN_WINDOWS_DATA_SKIP)
set(windows_set_tests windows.generate data.checksums.windows)
if(GEN_WINDOWS_DATA_SKIP)
    foreach(name ${windows_set_tests})
        gen_add_skipped_test(${name} "${GEN_WINDOWS_DATA_SKIP}")
    endforeach()
    return()
endif()

add_custom_target(windows_set_exe ALL)
add_dependencies(windows_set_exe gen_exe_windows)
add_test(NAME windows.generate
    COMMAND "${CMAKE_COMMAND}" "-DGEN=${windows_exe}" "-DEMULATOR=${GEN_WINE}" "-DWORK=${GEN_WINDOWS_DATA}"
        "-DCASES=${GEN_CASES}" -P "${CMAKE_CURRENT_LIST_DIR}/../e2e/clean_run.cmake")
add_checksums_test(data.checksums.windows "${GEN_WINDOWS_DATA}" windows)

include("${CMAKE_CURRENT_LIST_DIR}/prefix_fixture.cmake")
add_wine_fixture()
set_tests_properties(windows.generate PROPERTIES
    FIXTURES_SETUP windows_data
    FIXTURES_REQUIRED wine
    ENVIRONMENT "${wine_env}")
set_tests_properties(data.checksums.windows PROPERTIES FIXTURES_REQUIRED windows_data)
