# The house checks: formatting and static analysis, run with the native test
# build. Without the tools they are reported as skipped, with what to install.
find_program(GEN_CLANG_FORMAT NAMES clang-format-14 clang-format)
# The newer clang-tidy first: CONTRIBUTING's "Before a commit" says why.
find_program(GEN_CLANG_TIDY NAMES clang-tidy-22 clang-tidy-14 clang-tidy)

# Adds lint.NAME running SCRIPT, or a skipped stand-in when one of the tools
# (the variables after SCRIPT) is missing; EXTRA_ARGS go to the script.
function(add_lint_test name script)
    cmake_parse_arguments(PARSE_ARGV 2 arg "" "" "TOOLS;EXTRA_ARGS")
    foreach(tool ${arg_TOOLS})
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
            ${arg_EXTRA_ARGS}
            -P "${CMAKE_CURRENT_LIST_DIR}/${script}")
endfunction()

add_lint_test(format format.cmake TOOLS GEN_CLANG_FORMAT)
# clang-tidy in parts, each a test of its own, so that CTest runs them beside
# the rest and none of them alone is the suite's longest: each part takes the
# files of its folders, and the last one every file that no other part takes,
# so that together they check every file once.
set(tidy_parts "tools.judging:tools/judging/" "tools.package:tools/package/" "tools.input:tools/input/"
    "tools.common:tools/common/|tools/[^/]+$" "tests.tools:tests/tools/")
set(taken "")
foreach(part ${tidy_parts})
    string(REGEX REPLACE ":.*" "" part_name "${part}")
    string(REGEX REPLACE "^[^:]*:" "" folders "${part}")
    add_lint_test(tidy.${part_name} tidy.cmake TOOLS GEN_CLANG_TIDY EXTRA_ARGS "-DONLY=${folders}")
    list(APPEND taken "${folders}")
    list(APPEND tidy_tests lint.tidy.${part_name})
endforeach()
list(JOIN taken "|" taken)
add_lint_test(tidy.rest tidy.cmake TOOLS GEN_CLANG_TIDY EXTRA_ARGS "-DEXCEPT=${taken}")
list(APPEND tidy_tests lint.tidy.rest)
if(GEN_CLANG_TIDY)
    # The suite's longest tests: started first, they end with the others.
    set_tests_properties(${tidy_tests} PROPERTIES COST 1000)
endif()
