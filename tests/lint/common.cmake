# Shared by the lint scripts: -DSOURCE=<repository> -DSCRATCH=<a folder of the test's own>.
cmake_minimum_required(VERSION 3.20)

# The repository's C++ files, as absolute paths: what git tracks or would
# track, or, outside a git checkout, every C++ file under src/, tests/, tools/
# and problem/.
function(repo_cpp_files out_var)
    execute_process(
        COMMAND git ls-files --cached --others --exclude-standard -- "*.cpp" "*.h" "*.c"
        WORKING_DIRECTORY "${SOURCE}"
        OUTPUT_VARIABLE listed
        RESULT_VARIABLE status
        ERROR_QUIET)
    if(status EQUAL 0)
        string(REGEX REPLACE "\n$" "" listed "${listed}")
        string(REPLACE "\n" ";" listed "${listed}")
        list(TRANSFORM listed PREPEND "${SOURCE}/")
    else()
        set(listed "")
        foreach(dir src tests tools problem)
            file(GLOB_RECURSE found "${SOURCE}/${dir}/*.cpp" "${SOURCE}/${dir}/*.h" "${SOURCE}/${dir}/*.c")
            list(APPEND listed ${found})
        endforeach()
    endif()
    set(files "")
    foreach(file ${listed})
        if(EXISTS "${file}")  # a file deleted but not yet committed is not there to check
            list(APPEND files "${file}")
        endif()
    endforeach()
    if(NOT files)
        message(FATAL_ERROR "found no C++ files under ${SOURCE}")
    endif()
    set(${out_var} "${files}" PARENT_SCOPE)
endfunction()

# Runs the command; fails the test with its output unless its status is 0.
function(expect_success what)
    execute_process(COMMAND ${ARGN} OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "${what} (status ${status}):\n${out}${err}")
    endif()
endfunction()

# Runs the command on a made-up faulty file; fails the test unless the check
# rejects it with a message that contains `finding`.
function(expect_finding what finding)
    execute_process(COMMAND ${ARGN} OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE status)
    string(FIND "${out}${err}" "${finding}" at)
    if(status EQUAL 0 OR at EQUAL -1)
        message(FATAL_ERROR "the check does not catch ${what} (status ${status}, expected \"${finding}\"):\n${out}${err}")
    endif()
endfunction()
