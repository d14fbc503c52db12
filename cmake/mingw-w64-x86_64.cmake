# Cross-compiles for 64-bit Windows with Debian's mingw-w64 (package
# g++-mingw-w64-x86-64) and runs the built programs with wine, so that CTest
# tests the Windows build on this machine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR AMD64)

set(triple x86_64-w64-mingw32)
# Debian ships each compiler in two thread models; the test suite's GoogleTest
# needs std::mutex, which only the POSIX one has. The program uses no threads.
# (GoogleTest's project also enables C.)
find_program(GEN_MINGW_CC NAMES ${triple}-gcc-posix ${triple}-gcc)
find_program(GEN_MINGW_CXX NAMES ${triple}-g++-posix ${triple}-g++)
if(EXISTS "${GEN_MINGW_CC}" AND EXISTS "${GEN_MINGW_CXX}")  # (not a compiler removed since)
    set(CMAKE_C_COMPILER "${GEN_MINGW_CC}")
    set(CMAKE_CXX_COMPILER "${GEN_MINGW_CXX}")
else()
    # The top CMakeLists.txt then builds nothing: a test build reports its
    # suite as skipped, any other build stops with this.
    set(GEN_TOOLCHAIN_MISSING "mingw-w64 is not installed (Debian: apt-get install g++-mingw-w64-x86-64)")
endif()

set(CMAKE_FIND_ROOT_PATH /usr/${triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Link libgcc, libstdc++ and winpthread into the program, so that gen.exe runs
# on a stock Windows with nothing beside it but the system's own C runtime.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# The C runtime gen.exe is linked against: msvcrt.dll, the one this compiler
# links by default. mingw-w64-x86_64-ucrt.cmake switches it to the Universal CRT.
set(GEN_WINDOWS_CRT msvcrt)

include("${CMAKE_CURRENT_LIST_DIR}/wine_programs.cmake")
gen_find_wine()
if(NOT GEN_WINE_MISSING)
    set(CMAKE_CROSSCOMPILING_EMULATOR "${GEN_WINE}")
endif()
