# gen_find_wine(): GEN_WINE, the wine that runs 64-bit Windows programs, and
# GEN_WINE_MISSING, empty or why there is none here, saying what to install.
# Read by the mingw-w64 toolchain files and by Wine.cmake. Debian's wine
# (package wine) is a script that hands a 64-bit program to wine64 (package
# wine64) and runs none without it; a wine that is a program of its own
# runs 64-bit programs itself.
macro(gen_find_wine)
    find_program(GEN_WINE wine)
    set(GEN_WINE_MISSING "")
    if(NOT EXISTS "${GEN_WINE}")  # (nor one removed since the last configure)
        set(GEN_WINE_MISSING "wine is not installed (Debian: apt-get install wine wine64)")
    else()
        get_filename_component(gen_wine_dir "${GEN_WINE}" DIRECTORY)
        find_program(GEN_WINE64 wine64 HINTS "${gen_wine_dir}" /usr/lib/wine)
        file(READ "${GEN_WINE}" gen_wine_magic LIMIT 4 HEX)
        if(NOT EXISTS "${GEN_WINE64}" AND NOT gen_wine_magic STREQUAL "7f454c46")
            string(CONCAT GEN_WINE_MISSING "wine64, which runs wine's 64-bit programs, is not installed "
                   "(Debian: apt-get install wine64)")
        endif()
    endif()
endmacro()
