# The house checks: formatting and static analysis, run with the native test
# build. Without the tools they are reported as skipped, with what to install.
find_program(GEN_CLANG_FORMAT NAMES clang-format-14 clang-format)
# The newer clang-tidy first: CONTRIBUTING's "Before a commit" says why.
find_program(GEN_CLANG_TIDY NAMES clang-tidy-22 clang-tidy-14 clang-tidy)

# Adds lint.NAME running SCRIPT, or a skipped stand-in when one of the tools
# (the variables after SCRIPT) is missing.
function(add_lint_test name script)
    foreach(tool ${ARGN})
        if(NOT ${tool})
            string(REGEX REPLACE "^GEN_" "" program "${tool}")
            string(TOLOWER "${program}" program)
            string(REPLACE "_" "-" program "${program}")
            gen_add_skipped_test(lint.${name}
                "${program} is not installed; to run it: apt-get install clang-format clang-tidy")
            return()
        endif()
    endforeach()
    add_test(NAME lint.${name}
        COMMAND "${CMAKE_COMMAND}"
            "-DSOURCE=${PROJECT_SOURCE_DIR}"
            "-DSCRATCH=${CMAKE_CURRENT_BINARY_DIR}/lint/${name}"
            "-DCLANG_FORMAT=${GEN_CLANG_FORMAT}"
            "-DCLANG_TIDY=${GEN_CLANG_TIDY}"
            "-DBUILD=${CMAKE_BINARY_DIR}"
            -P "${CMAKE_CURRENT_LIST_DIR}/${script}")
endfunction()

add_lint_test(format format.cmake GEN_CLANG_FORMAT)
add_lint_test(tidy tidy.cmake GEN_CLANG_TIDY)
if(GEN_CLANG_TIDY)
    # The suite's longest test by far: started first, it ends with the others.
    set_tests_properties(lint.tidy PROPERTIES COST 1000)
endif()
