# The Windows set from a build for this machine: gen.exe cross-built with
# mingw-w64 by an ExternalProject of this tree (a second toolchain needs a
# build tree of its own), with the settings of the windows-release preset,
# and run under wine.
#
# gen_windows_exe(EXE_VAR MISSING_VAR): EXE_VAR is the gen.exe that the target
#   gen_exe_windows builds (in no build of its own: depend on it). MISSING_VAR
#   is empty, or, when this machine cannot make the set, the one line that
#   says what is missing and how to install it; then there is no such target.
# gen_add_windows_data(TARGET DIR): the target TARGET writes the Windows set
#   into DIR; where it cannot be made, it fails saying why.
include_guard(GLOBAL)
include(ExternalProject)
include(Wine)

function(gen_windows_exe exe_var missing_var)
    find_program(GEN_MINGW_CXX NAMES x86_64-w64-mingw32-g++-posix x86_64-w64-mingw32-g++)
    # A tool that went away since the last configure counts as missing too.
    set(missing "")
    if(NOT EXISTS "${GEN_MINGW_CXX}")
        list(APPEND missing "mingw-w64 is not installed (Debian: apt-get install g++-mingw-w64-x86-64)")
    endif()
    if(GEN_WINE_MISSING)
        list(APPEND missing "${GEN_WINE_MISSING}")
    endif()
    if(missing)
        list(JOIN missing "; " missing)
        set(${missing_var} "${missing}" PARENT_SCOPE)
        set(${exe_var} "" PARENT_SCOPE)
        return()
    endif()

    set(root "${CMAKE_BINARY_DIR}/gen_exe_windows")
    set(exe "${root}/build/src/gen.exe")
    if(NOT TARGET gen_exe_windows)
        ExternalProject_Add(gen_exe_windows
            SOURCE_DIR "${PROJECT_SOURCE_DIR}"
            PREFIX "${root}"
            BINARY_DIR "${root}/build"
            CMAKE_ARGS
                "-DCMAKE_TOOLCHAIN_FILE=${PROJECT_SOURCE_DIR}/cmake/mingw-w64-x86_64.cmake"
                -DCMAKE_BUILD_TYPE=Release
                -DBUILD_TESTING=OFF
            # It cannot see the sources change; its own build can, so it runs every time.
            BUILD_ALWAYS ON
            BUILD_BYPRODUCTS "${exe}"
            INSTALL_COMMAND ""
            # What it prints is shown only when a step fails.
            LOG_CONFIGURE ON
            LOG_BUILD ON
            LOG_OUTPUT_ON_FAILURE ON
            EXCLUDE_FROM_ALL ON)
    endif()
    set(${exe_var} "${exe}" PARENT_SCOPE)
    set(${missing_var} "" PARENT_SCOPE)
endfunction()

function(gen_add_windows_data target dir)
    gen_windows_exe(exe missing)
    if(missing)
        add_custom_target(${target}
            COMMAND "${CMAKE_COMMAND}" -E echo "The Windows set cannot be made here: ${missing}"
            COMMAND "${CMAKE_COMMAND}" -E false
            VERBATIM)
        return()
    endif()
    gen_run_under_wine(run_gen "${exe}")
    gen_add_data_target(${target} "${dir}" ${run_gen})
    add_dependencies(${target} gen_exe_windows)
endfunction()
