# The compiler of a sanitized build (GEN_SANITIZE), chosen before CMake looks
# for one: the compiler given (CMAKE_CXX_COMPILER), else clang++, whose
# sanitizers find more, else g++, whose sanitizers need nothing beyond g++.
# Each is tried on a small program, built with -fsanitize=GEN_SANITIZE and
# run, so that a compiler without its sanitizers' runtime (clang++ without
# libclang-rt-dev) is found here and said so, not at the first link.
#
# Sets GEN_SANITIZE_MISSING to the reason when no compiler will do: the build
# is then one test reported as skipped (CMakeLists.txt). A choice stays with
# the tree; a fresh tree looks again.
set(GEN_SANITIZE "" CACHE STRING "Sanitizers to build everything with (e.g. address,undefined)")
set(GEN_SANITIZE_MISSING "")
if(NOT GEN_SANITIZE OR CMAKE_CROSSCOMPILING)
    return()
endif()

# A compiler chosen here that is gone since (clang removed) cannot be
# swapped in a tree whose cache holds its tools: a fresh tree chooses again.
if(CMAKE_CXX_COMPILER AND "${GEN_SANITIZE_TRIED}" STREQUAL "${CMAKE_CXX_COMPILER}|${GEN_SANITIZE}"
   AND NOT EXISTS "${CMAKE_CXX_COMPILER}")
    message(FATAL_ERROR "${CMAKE_CXX_COMPILER}, which this tree chose for the sanitizers, is gone: configure "
                        "it afresh (cmake --fresh, or remove ${CMAKE_BINARY_DIR}) to choose again")
endif()

set(gen_sanitize_key "${CMAKE_CXX_COMPILER}|${GEN_SANITIZE}")
if(CMAKE_CXX_COMPILER AND "${GEN_SANITIZE_TRIED}" STREQUAL gen_sanitize_key)
    if(GEN_SANITIZE_NOTE)
        message(WARNING "${GEN_SANITIZE_NOTE}")
    endif()
    return()
endif()

# gen_sanitize_try(COMPILER REASON_VAR): REASON_VAR is empty if COMPILER
# builds and runs a sanitized program here, else why not.
function(gen_sanitize_try compiler reason_var)
    set(dir "${CMAKE_BINARY_DIR}/CMakeFiles/gen_sanitize_try")
    file(MAKE_DIRECTORY "${dir}")
    file(WRITE "${dir}/try.cpp" "#include <vector>\nint main(int argc, char**) {\n"
        "    std::vector<int> v(2, 0);\n    return v[static_cast<unsigned>(argc - 1)];\n}\n")
    execute_process(COMMAND "${compiler}" "-fsanitize=${GEN_SANITIZE}" -fno-sanitize-recover=all
            try.cpp -o try
        WORKING_DIRECTORY "${dir}" RESULT_VARIABLE status OUTPUT_VARIABLE said ERROR_VARIABLE said)
    if(status EQUAL 0)
        execute_process(COMMAND "${dir}/try" RESULT_VARIABLE status OUTPUT_VARIABLE said ERROR_VARIABLE said)
        set(failed "does not run a program built with -fsanitize=${GEN_SANITIZE} here")
    else()
        set(failed "cannot build a program with -fsanitize=${GEN_SANITIZE}")
    endif()
    if(status EQUAL 0)
        set(${reason_var} "" PARENT_SCOPE)
        return()
    endif()
    # The first line that names what is wrong, such as the runtime's missing library.
    string(REGEX MATCH "[^\n]*(error|cannot|ERROR)[^\n]*" line "${said}")
    if(NOT line)
        string(REGEX MATCH "[^\n]+" line "${said}")
    endif()
    get_filename_component(name "${compiler}" NAME)
    set(${reason_var} "${name} ${failed} (${line})" PARENT_SCOPE)
endfunction()

set(gen_sanitize_reasons "")
set(gen_sanitize_chosen "")
if(CMAKE_CXX_COMPILER)
    set(gen_sanitize_candidates "${CMAKE_CXX_COMPILER}")
else()
    set(gen_sanitize_candidates clang++ g++)
endif()
foreach(candidate ${gen_sanitize_candidates})
    unset(gen_sanitize_program)
    find_program(gen_sanitize_program NAMES "${candidate}" NO_CACHE)
    if(NOT gen_sanitize_program)
        if(candidate STREQUAL "clang++")
            list(APPEND gen_sanitize_reasons
                "clang++ is not installed (Debian: apt-get install clang libclang-rt-dev)")
        else()
            list(APPEND gen_sanitize_reasons "${candidate} is not installed")
        endif()
        continue()
    endif()
    gen_sanitize_try("${gen_sanitize_program}" reason)
    if(NOT reason)
        set(gen_sanitize_chosen "${gen_sanitize_program}")
        break()
    endif()
    if(candidate STREQUAL "clang++")
        string(APPEND reason "; its runtime is in libclang-rt-dev (Debian: apt-get install libclang-rt-dev)")
    endif()
    list(APPEND gen_sanitize_reasons "${reason}")
endforeach()
list(JOIN gen_sanitize_reasons "; " gen_sanitize_reasons)

if(NOT gen_sanitize_chosen)
    set(GEN_SANITIZE_MISSING "no compiler builds sanitized programs here: ${gen_sanitize_reasons}")
    return()
endif()
set(note "")
if(gen_sanitize_reasons)
    get_filename_component(name "${gen_sanitize_chosen}" NAME)
    set(note "the sanitized build uses ${name}'s sanitizers, since ${gen_sanitize_reasons}")
    message(WARNING "${note}")
endif()
# FORCE: a name given on the command line (clang++) is cached untyped, and
# a plain set() would make it a path relative to the working folder.
set(CMAKE_CXX_COMPILER "${gen_sanitize_chosen}" CACHE FILEPATH "The C++ compiler, chosen for the sanitizers" FORCE)
set(GEN_SANITIZE_NOTE "${note}" CACHE INTERNAL "Why the sanitized build took the compiler it did")
set(GEN_SANITIZE_TRIED "${CMAKE_CXX_COMPILER}|${GEN_SANITIZE}" CACHE INTERNAL "The compiler and sanitizers tried")
