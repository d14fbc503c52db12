# Wine, which runs the Windows programs on this machine: GEN_WINE and
# GEN_WINESERVER, or GEN_WINE_MISSING saying why they cannot (what to
# install), and GEN_WINE_PREFIX, the
# wine prefix they run in. Whatever runs wine there first makes the prefix
# when it is missing (wine_prefix.cmake), so trees may share one: the test
# presets give theirs one prefix, since a prefix costs seconds and hundreds
# of MB.
include_guard(GLOBAL)

include("${CMAKE_CURRENT_LIST_DIR}/wine_programs.cmake")
gen_find_wine()
if(GEN_WINE)
    get_filename_component(wine_dir "${GEN_WINE}" DIRECTORY)
    find_program(GEN_WINESERVER NAMES wineserver wineserver-stable HINTS "${wine_dir}" /usr/lib/wine)
    if(NOT GEN_WINE_MISSING AND NOT EXISTS "${GEN_WINESERVER}")
        set(GEN_WINE_MISSING "wine's wineserver is not installed (Debian: apt-get install wine wine64)")
    endif()
endif()
set(GEN_WINE_PREFIX "${CMAKE_BINARY_DIR}/wineprefix" CACHE PATH
    "The wine prefix that this build's Windows programs run in, made when it is missing")

# gen_run_under_wine(OUT_VAR PROGRAM): the command that runs PROGRAM under
# wine in the current folder, as run_under_wine.cmake does.
function(gen_run_under_wine out_var program)
    set(${out_var} "${CMAKE_COMMAND}" "-DWINE=${GEN_WINE}" "-DWINESERVER=${GEN_WINESERVER}"
        "-DPREFIX=${GEN_WINE_PREFIX}" "-DPROGRAM=${program}"
        -P "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/run_under_wine.cmake" PARENT_SCOPE)
endfunction()
