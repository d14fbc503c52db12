# The Windows tests of the native suite: windows.leg cross-builds with the
# `windows` presets and runs the whole suite again under wine, windows-ucrt.leg
# does the same with gen.exe on the Universal CRT (its own tree and wine
# prefix), and windows.generate makes the Windows data set as
# `generate-windows` does. Each needs mingw-w64 and wine, and the two legs also
# the GoogleTest sources (GoogleTest is built for Windows from them); a test
# whose tools are missing is reported as skipped, with the reason and what to
# install.
find_program(GEN_MINGW_CXX NAMES x86_64-w64-mingw32-g++-posix x86_64-w64-mingw32-g++)
find_program(GEN_WINE wine)
find_path(GEN_GOOGLETEST_SOURCE CMakeLists.txt PATHS /usr/src/googletest NO_DEFAULT_PATH)

# What each need is called, what shows it is there, and what installs it.
set(mingw_what "mingw-w64")
set(mingw_file "${GEN_MINGW_CXX}")
set(mingw_packages g++-mingw-w64-x86-64)
set(wine_what "wine")
set(wine_file "${GEN_WINE}")
set(wine_packages wine wine64)
set(googletest_what "the GoogleTest sources (/usr/src/googletest)")
set(googletest_file "${GEN_GOOGLETEST_SOURCE}/CMakeLists.txt")
set(googletest_packages googletest)

# add_windows_test(NAME NEEDS need... COMMAND command...): the test NAME runs
# the command in the source folder, or, when one of the needs is missing
# (a tool that went away since the last configure counts too), reports itself
# skipped with the reason.
function(add_windows_test name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "NEEDS;COMMAND")
    set(missing "")
    set(packages "")
    foreach(need ${arg_NEEDS})
        if(NOT EXISTS "${${need}_file}")
            list(APPEND missing "${${need}_what}")
            list(APPEND packages ${${need}_packages})
        endif()
    endforeach()
    if(missing)
        list(JOIN missing ", " missing)
        list(JOIN packages " " packages)
        set(reason "not installed: ${missing}; to run it: apt-get install ${packages}")
        message(WARNING "${name} will be skipped: ${reason}")
        add_test(NAME ${name} COMMAND "${CMAKE_COMMAND}" -E echo "${name} skipped: ${reason}")
        set_tests_properties(${name} PROPERTIES SKIP_REGULAR_EXPRESSION "${name} skipped")
    else()
        add_test(NAME ${name} COMMAND ${arg_COMMAND} WORKING_DIRECTORY "${PROJECT_SOURCE_DIR}")
        set_tests_properties(${name} PROPERTIES TIMEOUT 1800)
    endif()
endfunction()

add_windows_test(windows.leg NEEDS mingw wine googletest
    COMMAND "${CMAKE_COMMAND}" --workflow --preset windows)
add_windows_test(windows-ucrt.leg NEEDS mingw wine googletest
    COMMAND "${CMAKE_COMMAND}" --workflow --preset windows-ucrt)
add_windows_test(windows.generate NEEDS mingw wine
    COMMAND "${CMAKE_COMMAND}" "-DSOURCE=${PROJECT_SOURCE_DIR}" "-DBUILD=${CMAKE_CURRENT_BINARY_DIR}/windows_generate"
        "-DSUMS=${PROJECT_SOURCE_DIR}/checksums/windows.sha256" -P "${CMAKE_CURRENT_LIST_DIR}/generate.cmake")
# The Windows set it writes, for the native checks of it.
set(GEN_WINDOWS_DATA "${CMAKE_CURRENT_BINARY_DIR}/windows_generate/data")
set_tests_properties(windows.generate PROPERTIES FIXTURES_SETUP windows_data)
