# problem.verify: every package folder that make_problem wrote, in each
# format, is sound as check_package checks it. Takes
# -DCHECK_PACKAGE=<check_package> -DOUT=<make_problem's output>.
cmake_minimum_required(VERSION 3.20)
include("${CMAKE_CURRENT_LIST_DIR}/common.cmake")

foreach(format legacy 2025-09)
    run_tool("${CHECK_PACKAGE}" "${OUT}/${format}/between")
    expect_run(${format} 0 SAYS "sound: 19 cases")
endforeach()
report_failures("the packages in ${OUT}")
