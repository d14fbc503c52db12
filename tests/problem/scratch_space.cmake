# problem.scratch_space: the tools put no scratch file in TMPDIR, so a TMPDIR
# that cannot be written (or is full) does not stop them, and is not blamed
# on the data. Takes -DMAKE_PROBLEM=<make_problem> -DDATA_REPORT=<data_report>
# -DCHECK_PACKAGE=<check_package> -DDATA=<a clean run's folder> -DWORK=<a folder it owns>.
cmake_minimum_required(VERSION 3.20)
include("${CMAKE_CURRENT_LIST_DIR}/common.cmake")
file(REMOVE_RECURSE "${WORK}")
set(tmp "TMPDIR=${WORK}/no-such-folder")

run_tool("${CMAKE_COMMAND}" -E env "${tmp}" "${MAKE_PROBLEM}" "${DATA}" "${WORK}/out")
expect_run(make_problem 0)
run_tool("${CMAKE_COMMAND}" -E env "${tmp}" "${CHECK_PACKAGE}" "${WORK}/out/legacy/between")
expect_run(check_package 0)
run_tool("${CMAKE_COMMAND}" -E env "${tmp}" "${DATA_REPORT}" "${DATA}")
set(run_out "")  # the report; its lines are report.clean_data's to check
expect_run(data_report 0)
report_failures("the tools with a TMPDIR that cannot be written")
