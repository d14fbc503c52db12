# gen_add_skipped_test(NAME REASON [QUIET]): a stand-in for the test NAME that
# CTest reports as skipped, printing "NAME skipped: REASON". For a tool that
# is missing, REASON says what to install, and configuring warns of it too;
# QUIET leaves the warning out where the skip is in the build's nature (a
# sanitized build, a C library without a checksum list).
function(gen_add_skipped_test name reason)
    cmake_parse_arguments(PARSE_ARGV 2 arg "QUIET" "" "")
    if(NOT arg_QUIET)
        message(WARNING "${name} will be skipped: ${reason}")
    endif()
    add_test(NAME ${name} COMMAND "${CMAKE_COMMAND}" -E echo "${name} skipped: ${reason}")
    set_tests_properties(${name} PROPERTIES SKIP_REGULAR_EXPRESSION "${name} skipped: ")
endfunction()
