# problem.hidden_files: what an editor or a file manager leaves in the
# problem's folder (hidden files and folders, whose names the package format
# forbids) stays out of the package; .timelimit, hidden on purpose, goes in.
# Works on a copy of the folder. Takes -DMAKE_PROBLEM=<make_problem>
# -DDATA=<a clean run's folder> -DPROBLEM=<the problem's folder> -DWORK=<a folder it owns>.
cmake_minimum_required(VERSION 3.20)
include("${CMAKE_CURRENT_LIST_DIR}/common.cmake")

file(REMOVE_RECURSE "${WORK}")  # an output of an older make_problem would be refused
set(copy "${WORK}/problem")
copy_problem("${copy}")
file(WRITE "${copy}/input_validators/.validate.cpp.swp" "an editor's swap file\n")
file(WRITE "${copy}/.DS_Store" "a file manager's notes\n")
file(WRITE "${copy}/submissions/.backup/model.cpp" "int main() { return 1; }\n")

run_tool("${MAKE_PROBLEM}" --problem "${copy}" "${DATA}" "${WORK}/out")
expect_run(hidden_files 0)
file(GLOB_RECURSE hidden LIST_DIRECTORIES true RELATIVE "${WORK}/out/legacy/between" "${WORK}/out/legacy/between/*")
list(FILTER hidden INCLUDE REGEX "(^|/)\\.")
if(NOT hidden STREQUAL ".timelimit")
    fail("the package's hidden files are [${hidden}]; only .timelimit belongs there")
endif()
report_failures("make_problem with hidden files in the problem's folder")
