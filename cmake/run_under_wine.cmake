# Runs a Windows program under wine in the current folder, in the prefix
# PREFIX (made on first use), so that nothing shows but the program's own
# output. Takes -DWINE=<wine> -DPREFIX=<folder> -DPROGRAM=<program.exe>.
cmake_minimum_required(VERSION 3.20)

if(NOT WINE)
    message(FATAL_ERROR "wine is needed to run ${PROGRAM} here (Debian: apt-get install wine wine64)")
endif()
get_filename_component(wine_dir "${WINE}" DIRECTORY)
find_program(WINESERVER NAMES wineserver wineserver-stable HINTS "${wine_dir}" /usr/lib/wine REQUIRED)

set(ENV{WINEPREFIX} "${PREFIX}")
set(ENV{WINEDEBUG} "-all")

# Making a prefix reports on standard error even with WINEDEBUG=-all; show
# that only when it fails.
if(NOT EXISTS "${PREFIX}/system.reg")
    execute_process(COMMAND "${WINE}" wineboot --init
        RESULT_VARIABLE status OUTPUT_VARIABLE chatter ERROR_VARIABLE chatter)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "making the wine prefix ${PREFIX} failed (status ${status}):\n${chatter}")
    endif()
endif()

execute_process(COMMAND "${WINE}" "${PROGRAM}" RESULT_VARIABLE status)
# wineserver outlives the program for a few seconds and writes the prefix's
# registry as it ends; let it finish before the next run or a cleanup.
execute_process(COMMAND "${WINESERVER}" --wait)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "${PROGRAM} exited with status ${status}")
endif()
