# The Windows tests of the native suite, each in a folder of this build tree.
# windows.build cross-builds with the settings of the `windows` presets and
# windows.leg runs that build's whole suite under wine; windows-ucrt.build and
# windows-ucrt.leg do the same with gen.exe on the Universal CRT; and
# windows.generate makes the Windows data set as `generate-windows` does, for
# the native tests of that set (fixture windows_data, folder
# GEN_WINDOWS_DATA). Every wine program of theirs runs in one wine prefix,
# which the fixture `wine` makes for the run and shuts down after it. Each
# needs mingw-w64 and wine, and the legs also the GoogleTest sources
# (GoogleTest is built for Windows from them; without them a leg would pass
# with its unit tests skipped out of sight); a test whose tools are missing
# is reported as skipped, with the reason and what to install.
find_program(GEN_MINGW_CXX NAMES x86_64-w64-mingw32-g++-posix x86_64-w64-mingw32-g++)
find_program(GEN_WINE wine)
if(GEN_WINE)
    get_filename_component(wine_dir "${GEN_WINE}" DIRECTORY)
    find_program(GEN_WINESERVER NAMES wineserver wineserver-stable HINTS "${wine_dir}" /usr/lib/wine)
endif()
find_path(GEN_GOOGLETEST_SOURCE CMakeLists.txt PATHS /usr/src/googletest NO_DEFAULT_PATH)

# What each need is called, the files that show it is there, and what installs it.
set(mingw_what "mingw-w64")
set(mingw_files "${GEN_MINGW_CXX}")
set(mingw_packages g++-mingw-w64-x86-64)
set(wine_what "wine")
set(wine_files "${GEN_WINE}" "${GEN_WINESERVER}")
set(wine_packages wine wine64)
set(googletest_what "the GoogleTest sources (/usr/src/googletest)")
set(googletest_files "${GEN_GOOGLETEST_SOURCE}/CMakeLists.txt")
set(googletest_packages googletest)

set(windows_prefix "${CMAKE_CURRENT_BINARY_DIR}/wineprefix")
set(windows_prefix_needed FALSE)

# add_windows_test(NAME NEEDS need... [FIXTURES fixture...] COMMAND command...):
# the test NAME runs the command once the fixtures are set up (`wine`: the
# shared wine prefix), or, when one of the needs is missing (a tool that went
# away since the last configure counts too), reports itself skipped with the
# reason.
function(add_windows_test name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "NEEDS;FIXTURES;COMMAND")
    set(missing "")
    set(packages "")
    foreach(need ${arg_NEEDS})
        foreach(file IN LISTS ${need}_files)
            if(NOT EXISTS "${file}")
                list(APPEND missing "${${need}_what}")
                list(APPEND packages ${${need}_packages})
                break()
            endif()
        endforeach()
    endforeach()
    if(missing)
        list(JOIN missing ", " missing)
        list(JOIN packages " " packages)
        set(reason "not installed: ${missing}; to run it: apt-get install ${packages}")
        message(WARNING "${name} will be skipped: ${reason}")
        add_test(NAME ${name} COMMAND "${CMAKE_COMMAND}" -E echo "${name} skipped: ${reason}")
        set_tests_properties(${name} PROPERTIES SKIP_REGULAR_EXPRESSION "${name} skipped")
    else()
        add_test(NAME ${name} COMMAND ${arg_COMMAND})
        set_tests_properties(${name} PROPERTIES TIMEOUT 1800)
        if(arg_FIXTURES)
            set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED "${arg_FIXTURES}")
        endif()
        if("wine" IN_LIST arg_FIXTURES)
            set(windows_prefix_needed TRUE PARENT_SCOPE)
        endif()
    endif()
endfunction()

# Each leg is built while the wine prefix is being made, and its suite run in
# the prefix after. Their folders are named after the C runtime of each leg's
# gen.exe.
foreach(leg windows windows-ucrt)
    if(leg STREQUAL "windows")
        set(leg_dir "${CMAKE_CURRENT_BINARY_DIR}/windows-msvcrt")
    else()
        set(leg_dir "${CMAKE_CURRENT_BINARY_DIR}/windows-ucrt")
    endif()
    set(leg_args "-DSOURCE=${PROJECT_SOURCE_DIR}" "-DPRESET=${leg}" "-DBUILD=${leg_dir}" "-DWINE_PREFIX=${windows_prefix}")
    add_windows_test(${leg}.build NEEDS mingw wine googletest
        COMMAND "${CMAKE_COMMAND}" ${leg_args} -DSTEP=build -P "${CMAKE_CURRENT_LIST_DIR}/run_leg.cmake")
    set_tests_properties(${leg}.build PROPERTIES FIXTURES_SETUP ${leg}_build)
    add_windows_test(${leg}.leg NEEDS mingw wine googletest FIXTURES wine ${leg}_build
        COMMAND "${CMAKE_COMMAND}" ${leg_args} -DSTEP=test -P "${CMAKE_CURRENT_LIST_DIR}/run_leg.cmake")
endforeach()

# The Windows set, for the native tests that check it. A skipped setup does
# not stop the tests that require it, so each of those is added as
# add_windows_test(NAME NEEDS mingw wine FIXTURES windows_data COMMAND ...):
# skipped, with the same reason, whenever windows.generate is.
set(GEN_WINDOWS_DATA "${CMAKE_CURRENT_BINARY_DIR}/windows-generate/data")
add_windows_test(windows.generate NEEDS mingw wine FIXTURES wine
    COMMAND "${CMAKE_COMMAND}" "-DSOURCE=${PROJECT_SOURCE_DIR}" "-DBUILD=${CMAKE_CURRENT_BINARY_DIR}/windows-generate"
        "-DWINE_PREFIX=${windows_prefix}" "-DSUMS=${PROJECT_SOURCE_DIR}/checksums/windows.sha256"
        -P "${CMAKE_CURRENT_LIST_DIR}/generate.cmake")
set_tests_properties(windows.generate PROPERTIES FIXTURES_SETUP windows_data)

# One prefix for all of them: making one takes seconds and hundreds of MB.
if(windows_prefix_needed)
    include("${CMAKE_CURRENT_LIST_DIR}/prefix_fixture.cmake")
    add_wine_prefix_fixture("${GEN_WINE}" "${GEN_WINESERVER}" "${windows_prefix}")
endif()

# A leg that fails names its failed tests: checked on a small suite of its own.
add_test(NAME windows.leg_failure_report
    COMMAND "${CMAKE_COMMAND}" "-DWORK=${CMAKE_CURRENT_BINARY_DIR}/leg_failure_report"
        -P "${CMAKE_CURRENT_LIST_DIR}/leg_failure_report.cmake")
