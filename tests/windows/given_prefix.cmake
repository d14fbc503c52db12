# wine.prefix of a suite given its prefix (GEN_WINE_PREFIX): whoever gave it
# has made it and shuts its wine server down. It must be there before any
# test runs a program in it, or wine would make it on first use, from several
# tests at once. Takes -DPREFIX=<folder>.
cmake_minimum_required(VERSION 3.20)

if(NOT EXISTS "${PREFIX}/system.reg")
    message(FATAL_ERROR "the wine prefix ${PREFIX} (GEN_WINE_PREFIX) has not been made; make it with "
                        "`WINEPREFIX=${PREFIX} wine wineboot --init`, or leave GEN_WINE_PREFIX empty")
endif()
