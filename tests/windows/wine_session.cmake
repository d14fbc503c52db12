# The wine session of a suite, in the prefix PREFIX.
#  -DACTION=start (wine.prefix): makes the prefix if it is not made yet, and
#    starts its wine server to stay up until the session stops. A server that
#    goes away between programs takes the prefix's services with it, and
#    starting them again costs each next program seconds. A server that is
#    running already, as the one that made the prefix may still be, is
#    waited for a few seconds first; one that stays (another suite's)
#    serves as it is.
#  -DACTION=stop (wine.shutdown): stops the server, which writes the prefix's
#    registry as it ends, and waits until it has, so that nothing of wine
#    outlives the run. Two suites that share the prefix at the same moment
#    would stop each other's: the test command runs them one after another.
# Takes -DWINE=<wine> -DWINESERVER=<wineserver> -DPREFIX=<folder>.
cmake_minimum_required(VERSION 3.20)

set(ENV{WINEPREFIX} "${PREFIX}")
set(ENV{WINEDEBUG} "-all")
if(ACTION STREQUAL "start")
    include("${CMAKE_CURRENT_LIST_DIR}/../../cmake/wine_prefix.cmake")
    # Its own output goes nowhere: a server that held the test's pipes open
    # would keep CTest waiting for the test to end. Status 2: one is running.
    foreach(try first second)
        execute_process(COMMAND "${WINESERVER}" --persistent RESULT_VARIABLE status
            INPUT_FILE /dev/null OUTPUT_FILE /dev/null ERROR_FILE /dev/null)
        if(NOT status EQUAL 2)
            break()
        endif()
        execute_process(COMMAND "${WINESERVER}" --wait TIMEOUT 10)
    endforeach()
    if(NOT status MATCHES "^[02]$")
        message(FATAL_ERROR "the wine server of ${PREFIX} did not start (status ${status})")
    endif()
    # The session's first program starts wine's services, which then stay
    # with the server and keep the streams they were given: here, none that
    # a test waits on to close.
    execute_process(COMMAND "${WINE}" cmd.exe /c exit RESULT_VARIABLE status
        INPUT_FILE /dev/null OUTPUT_FILE /dev/null ERROR_FILE /dev/null)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "wine cannot run a program in ${PREFIX} (status ${status})")
    endif()
elseif(ACTION STREQUAL "stop")
    execute_process(COMMAND "${WINESERVER}" --kill OUTPUT_QUIET ERROR_QUIET)  # 1: none was running
    execute_process(COMMAND "${WINESERVER}" --wait)
else()
    message(FATAL_ERROR "ACTION must be start or stop, not '${ACTION}'")
endif()
