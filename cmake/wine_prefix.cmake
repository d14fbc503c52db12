# Makes the wine prefix PREFIX unless it is already made. Trees and runs may
# share a prefix, so the making is locked; a prefix left half made (by a run
# that was stopped) is made again. Making one reports on standard error even
# with WINEDEBUG=-all, which is shown only when it fails.
# A prefix made here is marked made once its wine server has ended, having
# written the registry, so that nothing of wine outlives the making.
# Takes -DWINE=<wine> -DWINESERVER=<wineserver> -DPREFIX=<folder>, and
# -DON_FAILURE=WARNING to report a failure without failing;
# run_under_wine.cmake and tests/windows/start_wine.cmake include it.
cmake_minimum_required(VERSION 3.20)
if(NOT ON_FAILURE)
    set(ON_FAILURE FATAL_ERROR)
endif()

if(NOT WINE)
    message(${ON_FAILURE} "wine is needed to run Windows programs here (Debian: apt-get install wine wine64)")
    return()
endif()
set(made "${PREFIX}/.made")
get_filename_component(parent "${PREFIX}" DIRECTORY)
file(MAKE_DIRECTORY "${parent}")
file(LOCK "${PREFIX}.lock" TIMEOUT 600 RESULT_VARIABLE locked)
if(NOT locked EQUAL 0)
    message(${ON_FAILURE} "cannot lock the wine prefix ${PREFIX}: ${locked}")
    return()
endif()
if(NOT EXISTS "${made}")
    file(REMOVE_RECURSE "${PREFIX}")
    set(ENV{WINEPREFIX} "${PREFIX}")
    set(ENV{WINEDEBUG} "-all")
    # Into a file, not a pipe: wine's services, which outlive wineboot for
    # a few seconds, would hold a pipe open as long.
    execute_process(COMMAND "${WINE}" wineboot --init RESULT_VARIABLE status
        INPUT_FILE /dev/null OUTPUT_FILE "${PREFIX}.log" ERROR_FILE "${PREFIX}.log")
    if(NOT status EQUAL 0)
        file(LOCK "${PREFIX}.lock" RELEASE)
        file(READ "${PREFIX}.log" chatter)
        message(${ON_FAILURE} "making the wine prefix ${PREFIX} failed (status ${status}):\n${chatter}")
        return()
    endif()
    # Its server would stay for seconds after wineboot; told to end, it
    # writes the registry and goes at once. No other program runs in a
    # prefix being made, as none runs before it is marked made.
    execute_process(COMMAND "${WINESERVER}" --kill)
    execute_process(COMMAND "${WINESERVER}" --wait)
    # wineboot copies each of wine's own DLLs and programs into the prefix,
    # some 650 MB, yet wine loads them from where it is installed: a copy that
    # carries wine's builtin mark is only a marker. Each is made the smallest
    # marked file of its kind, which leaves the prefix some 60 MB; a native
    # file, without the mark, is left as it is.
    file(GLOB_RECURSE copies LIST_DIRECTORIES false "${PREFIX}/drive_c/windows/*.dll" "${PREFIX}/drive_c/windows/*.exe"
        "${PREFIX}/drive_c/windows/*.sys" "${PREFIX}/drive_c/windows/*.drv")
    set(kinds "")
    foreach(copy ${copies})
        file(READ "${copy}" mark OFFSET 64 LIMIT 16 HEX)
        if(NOT mark STREQUAL "57696e65206275696c74696e20444c4c")  # "Wine builtin DLL"
            continue()
        endif()
        get_filename_component(kind "${copy}" LAST_EXT)
        string(TOLOWER "${kind}" kind)
        file(SIZE "${copy}" bytes)
        if(NOT kind IN_LIST kinds OR bytes LESS smallest_bytes${kind})
            list(APPEND kinds "${kind}")
            set(smallest${kind} "${copy}")
            set(smallest_bytes${kind} ${bytes})
        endif()
        list(APPEND marked${kind} "${copy}")
    endforeach()
    list(REMOVE_DUPLICATES kinds)
    foreach(kind ${kinds})
        foreach(copy ${marked${kind}})
            if(NOT copy STREQUAL smallest${kind})
                file(COPY_FILE "${smallest${kind}}" "${copy}")
            endif()
        endforeach()
    endforeach()
    file(TOUCH "${made}")
endif()
file(LOCK "${PREFIX}.lock" RELEASE)
