# Runs a Windows program under wine in the current folder, in the wine prefix
# PREFIX (made first if it is missing), so that nothing shows but the
# program's own output; then waits for the prefix's wine server, which
# outlives the program for a few seconds and writes the prefix's registry as
# it ends, so that nothing of wine is left running after the build step.
# Takes -DWINE=<wine> -DWINESERVER=<wineserver> -DPREFIX=<folder> -DPROGRAM=<program.exe>.
cmake_minimum_required(VERSION 3.20)
include("${CMAKE_CURRENT_LIST_DIR}/wine_prefix.cmake")

set(ENV{WINEPREFIX} "${PREFIX}")
set(ENV{WINEDEBUG} "-all")
execute_process(COMMAND "${WINE}" "${PROGRAM}" RESULT_VARIABLE status)
execute_process(COMMAND "${WINESERVER}" --wait)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "${PROGRAM} exited with status ${status}")
endif()
