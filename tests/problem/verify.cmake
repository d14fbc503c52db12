# problem.verify: every package folder that make_problem wrote, in each
# format, is sound as check_package checks it, and what is no such package
# is named for what it is. Takes
# -DCHECK_PACKAGE=<check_package> -DOUT=<make_problem's output>.
cmake_minimum_required(VERSION 3.20)
include("${CMAKE_CURRENT_LIST_DIR}/common.cmake")

foreach(format legacy 2025-09)
    run_tool("${CHECK_PACKAGE}" "${OUT}/${format}/between")
    expect_run(${format} 0 SAYS "sound: 19 cases")
endforeach()
# Folders that are no package of these formats are named for what they are.
if(EXISTS "${OUT}/cms/between")
    run_tool("${CHECK_PACKAGE}" "${OUT}/cms/between")
    expect_run(cms_task 2 SAYS "a CMS task; check_package checks the legacy and the 2025-09 packages")
endif()
run_tool("${CHECK_PACKAGE}" "${OUT}")
expect_run(output_root 2 SAYS "make_problem's output; check its packages")
report_failures("the packages in ${OUT}")
