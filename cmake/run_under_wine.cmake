# Runs a Windows program under wine in the current folder, in the prefix
# PREFIX, so that nothing shows but the program's own output. A prefix of the
# build's own (SHARED off) is made on first use and its wine server waited for
# after the run; a shared one belongs to whoever made it, and runs of other
# programs may be using it at the same time.
# Takes -DWINE=<wine> -DPREFIX=<folder> -DSHARED=ON|OFF -DPROGRAM=<program.exe>.
cmake_minimum_required(VERSION 3.20)

if(NOT WINE)
    message(FATAL_ERROR "wine is needed to run ${PROGRAM} here (Debian: apt-get install wine wine64)")
endif()
get_filename_component(wine_dir "${WINE}" DIRECTORY)
find_program(WINESERVER NAMES wineserver wineserver-stable HINTS "${wine_dir}" /usr/lib/wine REQUIRED)

set(ENV{WINEPREFIX} "${PREFIX}")
set(ENV{WINEDEBUG} "-all")

if(SHARED)
    # Wine would make a missing prefix itself, noisily, and racing any other
    # run started at the same time.
    if(NOT EXISTS "${PREFIX}/system.reg")
        message(FATAL_ERROR "the wine prefix ${PREFIX} (GEN_WINE_PREFIX) has not been made")
    endif()
elseif(NOT EXISTS "${PREFIX}/system.reg")
    # Making a prefix reports on standard error even with WINEDEBUG=-all; show
    # that only when it fails.
    execute_process(COMMAND "${WINE}" wineboot --init
        RESULT_VARIABLE status OUTPUT_VARIABLE chatter ERROR_VARIABLE chatter)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "making the wine prefix ${PREFIX} failed (status ${status}):\n${chatter}")
    endif()
endif()

execute_process(COMMAND "${WINE}" "${PROGRAM}" RESULT_VARIABLE status)
if(NOT SHARED)
    # wineserver outlives the program for a few seconds and writes the
    # prefix's registry as it ends; let it finish before the next run or a
    # cleanup. (A shared prefix's owner waits for it once, at its end.)
    execute_process(COMMAND "${WINESERVER}" --wait)
endif()
if(NOT status EQUAL 0)
    message(FATAL_ERROR "${PROGRAM} exited with status ${status}")
endif()
