# wine.prefix: makes the wine prefix PREFIX if the build could not, then
# starts wine's services there with a program of its own. The services stay
# with the prefix's wine server, which outlives its last program by a few
# seconds, and keep the streams they were started with: started by a test's
# program, they would hold its output open, and the test would wait out the
# server's life. Started here, they hold none, and the tests that follow
# find them running.
# Takes -DWINE=<wine> -DWINESERVER=<wineserver> -DPREFIX=<folder>.
cmake_minimum_required(VERSION 3.20)
include("${CMAKE_CURRENT_LIST_DIR}/../../cmake/wine_prefix.cmake")

set(ENV{WINEPREFIX} "${PREFIX}")
set(ENV{WINEDEBUG} "-all")
execute_process(COMMAND "${WINE}" cmd.exe /c exit RESULT_VARIABLE status
    INPUT_FILE /dev/null OUTPUT_FILE /dev/null ERROR_FILE /dev/null)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "wine cannot run a program in ${PREFIX} (status ${status})")
endif()
