# problem.hidden_files: what an editor or a file manager leaves in problem/
# (hidden files and folders, whose names the package format forbids) stays
# out of the package; .timelimit, hidden on purpose, goes in. The test puts
# such files into the repository's problem/ for the run and always removes
# them again. Takes -DMAKE_PROBLEM=<make_problem> -DDATA=<a clean run's
# folder> -DPROBLEM=<the repository's problem/> -DWORK=<a folder it owns>.
cmake_minimum_required(VERSION 3.20)

set(strays "${PROBLEM}/input_validators/.validate.cpp.swp" "${PROBLEM}/.DS_Store" "${PROBLEM}/submissions/.backup")
foreach(stray ${strays})
    if(EXISTS "${stray}")
        message(FATAL_ERROR "${stray} is there before the run; remove it and run the test again")
    endif()
endforeach()
file(WRITE "${PROBLEM}/input_validators/.validate.cpp.swp" "an editor's swap file\n")
file(WRITE "${PROBLEM}/.DS_Store" "a file manager's notes\n")
file(WRITE "${PROBLEM}/submissions/.backup/model.cpp" "int main() { return 1; }\n")

file(REMOVE_RECURSE "${WORK}")
execute_process(COMMAND "${MAKE_PROBLEM}" "${DATA}" "${WORK}" RESULT_VARIABLE status OUTPUT_VARIABLE out
    ERROR_VARIABLE err)
file(REMOVE_RECURSE ${strays})
if(NOT status EQUAL 0)
    message(FATAL_ERROR "make_problem failed (status ${status}):\n${out}${err}")
endif()

file(GLOB_RECURSE hidden LIST_DIRECTORIES true RELATIVE "${WORK}/problem" "${WORK}/problem/*")
list(FILTER hidden INCLUDE REGEX "(^|/)\\.")
if(NOT hidden STREQUAL ".timelimit")
    message(FATAL_ERROR "the package's hidden files are [${hidden}]; only .timelimit belongs there")
endif()
