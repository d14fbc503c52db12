# Makes a new wine prefix at PREFIX, so that no run of the suite sees what an
# earlier one left there. Takes -DWINE=<wine> -DPREFIX=<folder>.
cmake_minimum_required(VERSION 3.20)

file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${WINE}" wineboot --init COMMAND_ERROR_IS_FATAL ANY)
