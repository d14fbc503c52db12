# problem.no_pdflatex: without a working pdfLaTeX (none at all, or one that
# fails before it reads the statement) the packages are still made, without
# the statement's PDF and without the CMS task, whose loader requires one, and
# one warning line says so and what to install. Takes -DMAKE_PROBLEM=<make_problem>
# -DDATA=<a clean run's folder> -DWORK=<a folder it owns>.
cmake_minimum_required(VERSION 3.20)
include("${CMAKE_CURRENT_LIST_DIR}/common.cmake")
file(REMOVE_RECURSE "${WORK}")

set(missing_pdflatex "${WORK}/no-such-pdflatex")
set(broken_pdflatex "${WORK}/broken-pdflatex")
file(WRITE "${broken_pdflatex}" "#!/bin/sh\necho \"I can't find the format file\"\nexit 1\n")
file(CHMOD "${broken_pdflatex}" PERMISSIONS OWNER_READ OWNER_EXECUTE)
set(missing_says "no-such-pdflatex is not installed")
set(broken_says "broken-pdflatex does not work (exit status 1: I can't find the format file)")
foreach(case missing broken)
    run_tool("${CMAKE_COMMAND}" -E env "PDFLATEX=${${case}_pdflatex}" "${MAKE_PROBLEM}" "${DATA}" "${WORK}/${case}")
    expect_run(${case} 0 SAYS
        "make_problem: warning: no statement PDF, so DOMjudge will show teams no statement and no CMS task is made: "
        "${${case}_says}" "apt-get install texlive-latex-base")
    string(REGEX MATCHALL "warning" warnings "${run_err}")
    list(LENGTH warnings count)
    file(GLOB_RECURSE pdfs "${WORK}/${case}/*.pdf")
    if(NOT count EQUAL 1 OR pdfs OR EXISTS "${WORK}/${case}/cms" OR NOT EXISTS "${WORK}/${case}/legacy/between/problem.yaml")
        fail("${case}: expected one warning, no PDF, no CMS task and the other packages; got ${count} warnings, [${pdfs}]")
    endif()
endforeach()
report_failures("make_problem without a working pdfLaTeX")
