# The Windows tests of the native suite: windows.leg cross-builds with the
# `windows` presets and runs the whole suite again under wine, windows-ucrt.leg
# does the same with gen.exe on the Universal CRT (its own tree and wine
# prefix), and windows.generate makes the Windows data set as `generate-windows` does. One
# check decides whether they can run: mingw-w64, wine and the GoogleTest
# sources (GoogleTest is built for Windows from them) must be installed;
# otherwise each is reported as skipped, with the reason and what to install.
find_program(GEN_MINGW_CXX NAMES x86_64-w64-mingw32-g++-posix x86_64-w64-mingw32-g++)
find_program(GEN_WINE wine)
find_path(GEN_GOOGLETEST_SOURCE CMakeLists.txt PATHS /usr/src/googletest NO_DEFAULT_PATH)
set(missing "")
set(packages "")
if(NOT EXISTS "${GEN_MINGW_CXX}")
    list(APPEND missing "mingw-w64")
    list(APPEND packages g++-mingw-w64-x86-64)
endif()
if(NOT EXISTS "${GEN_WINE}")
    list(APPEND missing "wine")
    list(APPEND packages wine wine64)
endif()
if(NOT EXISTS "${GEN_GOOGLETEST_SOURCE}/CMakeLists.txt")
    list(APPEND missing "the GoogleTest sources (/usr/src/googletest)")
    list(APPEND packages googletest)
endif()
if(missing)
    list(JOIN missing ", " missing)
    list(JOIN packages " " packages)
    set(windows_skip_reason "not installed: ${missing}; to run it: apt-get install ${packages}")
    message(WARNING "The Windows tests (windows.leg, windows-ucrt.leg, windows.generate) will be skipped: ${windows_skip_reason}")
endif()

# add_windows_test(NAME COMMAND...): the test NAME runs COMMAND in the source
# folder, or reports itself skipped with the reason above.
function(add_windows_test name)
    if(windows_skip_reason)
        add_test(NAME ${name} COMMAND "${CMAKE_COMMAND}" -E echo "${name} skipped: ${windows_skip_reason}")
        set_tests_properties(${name} PROPERTIES SKIP_REGULAR_EXPRESSION "${name} skipped")
    else()
        add_test(NAME ${name} COMMAND ${ARGN} WORKING_DIRECTORY "${PROJECT_SOURCE_DIR}")
        set_tests_properties(${name} PROPERTIES TIMEOUT 1800)
    endif()
endfunction()

add_windows_test(windows.leg "${CMAKE_COMMAND}" --workflow --preset windows)
add_windows_test(windows-ucrt.leg "${CMAKE_COMMAND}" --workflow --preset windows-ucrt)
add_windows_test(windows.generate "${CMAKE_COMMAND}" "-DSOURCE=${PROJECT_SOURCE_DIR}"
    "-DBUILD=${CMAKE_CURRENT_BINARY_DIR}/windows_generate" "-DSUMS=${PROJECT_SOURCE_DIR}/checksums/windows.sha256"
    -P "${CMAKE_CURRENT_LIST_DIR}/generate.cmake")
