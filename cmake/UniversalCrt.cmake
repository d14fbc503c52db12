# gen_use_ucrt(TARGET): compiles and links TARGET against the Universal CRT,
# in a build made with mingw-w64-x86_64-ucrt.cmake.
#
# Debian's mingw-w64 GCC names msvcrt.dll's import library (-lmsvcrt) in its
# driver specs, so everything it links uses msvcrt.dll. A copy of those specs
# with -lucrt in its place, and _UCRT for the headers, links the UCRT instead.
# It is applied per target: Debian's mingw libstdc++ and winpthreads are built
# for msvcrt and break when linked against the UCRT, so only programs that need
# neither at run time can take it (gen.exe does not). Everything else in the
# build, GoogleTest and the suite's C++ tools, stays on msvcrt.
if(GEN_WINDOWS_CRT STREQUAL "ucrt")
    execute_process(COMMAND "${CMAKE_CXX_COMPILER}" -dumpspecs
        OUTPUT_VARIABLE msvcrt_specs COMMAND_ERROR_IS_FATAL ANY)
    string(REGEX REPLACE "-lmsvcrt([ \t\n])" "-lucrt\\1" ucrt_specs "${msvcrt_specs}")
    if(ucrt_specs STREQUAL msvcrt_specs)
        message(FATAL_ERROR "${CMAKE_CXX_COMPILER} does not link -lmsvcrt through its specs, "
                            "so there is nothing to replace with the Universal CRT")
    endif()
    set(GEN_UCRT_SPECS "${CMAKE_BINARY_DIR}/ucrt.specs")
    # Rewritten only when it changes: the programs that use it relink then.
    set(written_specs "")
    if(EXISTS "${GEN_UCRT_SPECS}")
        file(READ "${GEN_UCRT_SPECS}" written_specs)
    endif()
    if(NOT written_specs STREQUAL ucrt_specs)
        file(WRITE "${GEN_UCRT_SPECS}" "${ucrt_specs}")
    endif()
endif()

function(gen_use_ucrt target)
    if(NOT GEN_UCRT_SPECS)
        message(FATAL_ERROR "gen_use_ucrt(${target}) needs the Universal CRT toolchain, "
                            "cmake/mingw-w64-x86_64-ucrt.cmake (preset windows-ucrt)")
    endif()
    target_compile_definitions(${target} PRIVATE _UCRT)
    target_link_options(${target} PRIVATE "-specs=${GEN_UCRT_SPECS}")
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS "${GEN_UCRT_SPECS}")
endfunction()
