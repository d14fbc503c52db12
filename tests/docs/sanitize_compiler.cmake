# The sanitized build takes a compiler given by name, as
# `cmake -DCMAKE_CXX_COMPILER=clang++ -DGEN_SANITIZE=...` gives it: the tree
# configures, and caches the compiler's full path, not one made from the
# working folder. Takes -DSOURCE=<checkout> -DWORK=<scratch> -DCOMPILER=<path>.
cmake_minimum_required(VERSION 3.20)

get_filename_component(name "${COMPILER}" NAME)
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
execute_process(
    COMMAND "${CMAKE_COMMAND}" -S "${SOURCE}" -B "${WORK}/tree" -G Ninja "-DCMAKE_CXX_COMPILER=${name}"
        -DGEN_SANITIZE=undefined -DBUILD_TESTING=OFF
    WORKING_DIRECTORY "${WORK}" RESULT_VARIABLE status OUTPUT_VARIABLE said ERROR_VARIABLE said)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "-DCMAKE_CXX_COMPILER=${name} -DGEN_SANITIZE=undefined does not configure:\n${said}")
endif()
file(STRINGS "${WORK}/tree/CMakeCache.txt" cached REGEX "^CMAKE_CXX_COMPILER:")
string(REGEX REPLACE "^[^=]*=" "" cached "${cached}")
if(NOT IS_ABSOLUTE "${cached}" OR NOT EXISTS "${cached}")
    message(FATAL_ERROR "the tree caches the compiler ${name} as [${cached}], which is no compiler")
endif()
message(STATUS "${name}, given by name, is cached as ${cached}")
