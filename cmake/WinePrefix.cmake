# Where a Windows build's programs run under wine: GEN_WINE_PREFIX, a prefix
# that whoever sets it has made and shuts down (the native suite shares one
# among its Windows tests, since a prefix costs seconds and hundreds of MB),
# or else a prefix of the build tree's own, which its test run makes afresh
# and the generate target makes on first use.
# Sets GEN_WINE_PREFIX_DIR and GEN_WINE_PREFIX_SHARED (ON for a given prefix).
if(NOT (CMAKE_CROSSCOMPILING AND WIN32))
    return()
endif()

set(GEN_WINE_PREFIX "" CACHE PATH
    "An existing wine prefix to run the Windows programs in, made and shut down by whoever sets it (empty: one of the build tree's own)")
if(GEN_WINE_PREFIX)
    if(NOT IS_ABSOLUTE "${GEN_WINE_PREFIX}")
        message(FATAL_ERROR "GEN_WINE_PREFIX must be an absolute path, not ${GEN_WINE_PREFIX}")
    endif()
    set(GEN_WINE_PREFIX_DIR "${GEN_WINE_PREFIX}")
    set(GEN_WINE_PREFIX_SHARED ON)
else()
    set(GEN_WINE_PREFIX_DIR "${CMAKE_BINARY_DIR}/wineprefix")
    set(GEN_WINE_PREFIX_SHARED OFF)
endif()
