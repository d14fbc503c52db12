# The names of the files a run writes, for -DCASES=<the number of cases>:
# CASE_FILES_IN_ORDER as the program writes them (.1.in .1.out .2.in ...),
# CASE_FILES sorted as `file(GLOB)` lists them.
if(NOT CASES MATCHES "^[1-9][0-9]*$")
    message(FATAL_ERROR "${CMAKE_CURRENT_LIST_FILE}: -DCASES=<the number of cases> is required")
endif()
set(CASE_FILES_IN_ORDER "")
foreach(k RANGE 1 ${CASES})
    list(APPEND CASE_FILES_IN_ORDER ".${k}.in" ".${k}.out")
endforeach()
set(CASE_FILES ${CASE_FILES_IN_ORDER})
list(SORT CASE_FILES)
list(LENGTH CASE_FILES CASE_FILE_COUNT)
