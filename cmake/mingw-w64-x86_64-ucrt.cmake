# As mingw-w64-x86_64.cmake, but gen.exe is linked against the Universal CRT
# (ucrtbase.dll, imported through the api-ms-win-crt-*.dll sets): the C
# runtime that MSVC's programs use, in place of the old msvcrt.dll. How, and
# why only gen.exe: see UniversalCrt.cmake.
include("${CMAKE_CURRENT_LIST_DIR}/mingw-w64-x86_64.cmake")
set(GEN_WINDOWS_CRT ucrt)
