# lint.format: every C++ file of the repository is formatted as .clang-format says.
# Takes -DCLANG_FORMAT=<clang-format>, -DSOURCE and -DSCRATCH.
include("${CMAKE_CURRENT_LIST_DIR}/common.cmake")

set(style "--style=file:${SOURCE}/.clang-format")

# First make sure the check can fail at all: a badly formatted line must be caught.
file(REMOVE_RECURSE "${SCRATCH}")
file(WRITE "${SCRATCH}/badly_formatted.cpp" "int main() {\n  return  0;\n}\n")
expect_finding("a badly formatted file" "code should be clang-formatted" "${CLANG_FORMAT}" ${style} --dry-run --Werror "${SCRATCH}/badly_formatted.cpp")

repo_cpp_files(files)
expect_success("these files are not formatted as .clang-format says; run clang-format -i on them"
    "${CLANG_FORMAT}" ${style} --dry-run --Werror ${files})
