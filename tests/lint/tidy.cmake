# lint.tidy: clang-tidy, with the checks of .clang-tidy, finds nothing in the
# C++ files of src/, tests/, tools/ and problem/ as the build compiles them.
# Takes -DCLANG_TIDY, -DRUN_CLANG_TIDY, -DBUILD=<build with compile_commands.json>,
# -DSOURCE and -DSCRATCH.
include("${CMAKE_CURRENT_LIST_DIR}/common.cmake")

set(config "--config-file=${SOURCE}/.clang-tidy")

# First make sure the configuration really enables its checks: a strcmp result
# used as a boolean (bugprone-suspicious-string-compare) must be a finding.
file(REMOVE_RECURSE "${SCRATCH}")
file(WRITE "${SCRATCH}/strcmp_as_bool.cpp"
    "#include <cstring>\n"
    "int differ(const char* a, const char* b) {\n"
    "    if (std::strcmp(a, b)) return 1;\n"
    "    return 0;\n"
    "}\n")
expect_finding("a strcmp result used as a boolean" "[bugprone-suspicious-string-compare"
    "${CLANG_TIDY}" ${config} --quiet "${SCRATCH}/strcmp_as_bool.cpp" -- -std=c++17)

if(NOT EXISTS "${BUILD}/compile_commands.json")
    message(FATAL_ERROR "${BUILD}/compile_commands.json is missing")
endif()

# run-clang-tidy checks every source file of the build that lies in src/, tests/, tools/ or
# problem/, in parallel, and fails if any has a finding; clang-tidy finds the
# repository's .clang-tidy above each file.
string(REGEX REPLACE "([][.+*?^$()|\\])" "\\\\\\1" source_regex "${SOURCE}")
expect_success("clang-tidy has findings"
    "${RUN_CLANG_TIDY}" -quiet -clang-tidy-binary "${CLANG_TIDY}" -p "${BUILD}"
    "^${source_regex}/(src|tests|tools|problem)/")
