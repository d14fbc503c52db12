# The Windows leg as one test of the native suite: it cross-builds with the
# `windows` presets and runs the whole suite again under wine. Without the
# tools it is reported as skipped, with what to install.
find_program(GEN_MINGW_CXX x86_64-w64-mingw32-g++)
find_program(GEN_WINE wine)
if(GEN_MINGW_CXX AND GEN_WINE)
    add_test(NAME windows.leg
        COMMAND "${CMAKE_COMMAND}" --workflow --preset windows
        WORKING_DIRECTORY "${PROJECT_SOURCE_DIR}")
    set_tests_properties(windows.leg PROPERTIES TIMEOUT 1800)
    # The same with gen.exe on the Universal CRT, in its own tree and wine prefix.
    add_test(NAME windows-ucrt.leg
        COMMAND "${CMAKE_COMMAND}" --workflow --preset windows-ucrt
        WORKING_DIRECTORY "${PROJECT_SOURCE_DIR}")
    set_tests_properties(windows-ucrt.leg PROPERTIES TIMEOUT 1800)
else()
    set(reason "x86_64-w64-mingw32-g++ or wine is not installed; to run it: apt-get install g++-mingw-w64-x86-64 wine wine64")
    message(WARNING "The Windows leg of the tests will be skipped: ${reason}")
    add_test(NAME windows.leg COMMAND "${CMAKE_COMMAND}" -E echo "Windows leg skipped: ${reason}")
    set_tests_properties(windows.leg PROPERTIES SKIP_REGULAR_EXPRESSION "Windows leg skipped")
    add_test(NAME windows-ucrt.leg COMMAND "${CMAKE_COMMAND}" -E echo "Windows UCRT leg skipped: ${reason}")
    set_tests_properties(windows-ucrt.leg PROPERTIES SKIP_REGULAR_EXPRESSION "Windows UCRT leg skipped")
endif()
