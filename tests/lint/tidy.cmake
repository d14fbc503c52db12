# lint.tidy.*: clang-tidy, with the checks of .clang-tidy, finds nothing in the
# C++ files of src/, tests/, tools/ and problem/ as the build compiles them.
# Takes -DCLANG_TIDY, -DBUILD=<build with compile_commands.json>,
# -DSOURCE and -DSCRATCH, and the part of those files to check: -DONLY=<regex>,
# the files whose path from SOURCE it matches from its start, or
# -DEXCEPT=<regex>, all but those.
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

# Every source file of the build that lies in src/, tests/, tools/ or
# problem/; clang-tidy finds the repository's .clang-tidy above each file.
# The static analyzer makes the files outside tests/ the slow ones, the
# largest most of all: they start first, so that none of them is left to
# run alone at the end.
file(READ "${BUILD}/compile_commands.json" database)
string(JSON entries LENGTH "${database}")
math(EXPR last "${entries} - 1")
string(REGEX REPLACE "([][.+*?^$()|\\])" "\\\\\\1" source_regex "${SOURCE}")
set(ranked "")
foreach(i RANGE ${last})
    string(JSON source GET "${database}" ${i} file)
    if(NOT source MATCHES "^${source_regex}/(src|tests|tools|problem)/")
        continue()
    endif()
    set(folder "${CMAKE_MATCH_1}")
    file(RELATIVE_PATH relative "${SOURCE}" "${source}")
    if((DEFINED ONLY AND NOT relative MATCHES "^(${ONLY})") OR (DEFINED EXCEPT AND relative MATCHES "^(${EXCEPT})"))
        continue()
    endif()
    file(SIZE "${source}" bytes)
    if(folder STREQUAL "tests")
        set(bytes 0)
    endif()
    string(LENGTH "${bytes}" digits)
    string(SUBSTRING "0000000000${bytes}" ${digits} 10 padded)  # so that the sort ranks by size
    list(APPEND ranked "${padded}|${source}")
endforeach()
list(REMOVE_DUPLICATES ranked)
list(SORT ranked ORDER DESCENDING)
list(TRANSFORM ranked REPLACE "^[0-9]+[|]" "")
if(NOT ranked)
    message(FATAL_ERROR "${BUILD}/compile_commands.json lists no file of ${SOURCE} for this part (${ONLY}${EXCEPT})")
endif()
list(JOIN ranked "\n" lines)
file(WRITE "${SCRATCH}/files.txt" "${lines}\n")

# One clang-tidy per file, as many at once as there are cores; xargs fails
# if any of them has a finding. Each line is one path, quotes and
# backslashes and all. They run at a lower priority: they take the cores
# that the tests beside them leave, and a test of a time limit is not kept
# from its CPU time by them.
cmake_host_system_information(RESULT cores QUERY NUMBER_OF_LOGICAL_CORES)
expect_success("clang-tidy has findings"
    nice -n 10 xargs -d "\n" -P ${cores} -I {} "${CLANG_TIDY}" --quiet -p "${BUILD}" {}
    INPUT_FILE "${SCRATCH}/files.txt")
