# problem.fault_injection: a run of make_problem that fails or is killed at
# any step leaves OUT_DIR holding the complete old output or the complete new
# one, never a mix, and the next run removes what a killed run left beside it.
# The faults are injected with strace into make_problem's own system calls:
# a full disk at a file of the package and at the zip, a file system that
# cannot swap two folders, and SIGKILL while staging, at the swap and right
# after it. Takes -DMAKE_PROBLEM=<make_problem> -DDATA=<a clean run's folder>
# -DPROBLEM=<the problem's folder> -DWORK=<a folder it owns>. Without strace
# it says so and CTest counts it as skipped.
cmake_minimum_required(VERSION 3.20)
include("${CMAKE_CURRENT_LIST_DIR}/common.cmake")

require_program(STRACE strace problem.fault_injection strace)
file(REMOVE_RECURSE "${WORK}")

# The old output comes from the problem's folder, the new one from a copy with
# another statement, so that the two can be told apart.
set(old "${WORK}/old")
run_tool("${MAKE_PROBLEM}" "${DATA}" "${old}")
expect_run(old_output 0)
set(changed "${WORK}/changed")
copy_problem("${changed}")
file(APPEND "${changed}/problem_statement/problem.en.tex" "% edited\n")
set(new "${WORK}/new")
run_tool("${MAKE_PROBLEM}" --problem "${changed}" "${DATA}" "${new}")
expect_run(new_output 0)
report_failures("make_problem without faults")
tree_hashes("${old}" old_tree)
tree_hashes("${new}" new_tree)

# Where each fault strikes: the count of the system call, in a traced run,
# up to its first call that matches. Runs differ in their paths only.
set(logged "${WORK}/logged")
file(COPY "${old}/" DESTINATION "${logged}")
set(syscalls openat write renameat2 unlink unlinkat rmdir)
list(JOIN syscalls "," traced)
run_tool("${STRACE}" -o "${WORK}/trace.log" -y "-etrace=${traced}"
    "${MAKE_PROBLEM}" --problem "${changed}" "${DATA}" "${logged}")
expect_run(traced_run 0)
report_failures("make_problem under strace")
file(STRINGS "${WORK}/trace.log" trace)

# call_count(SYSCALLS REGEX OUT_VAR OUT_SYSCALL [AFTER regex]): the count of
# the first call of one of SYSCALLS whose line matches REGEX (after the first
# line that matches AFTER), and which system call it is.
function(call_count names regex out_var out_name)
    cmake_parse_arguments(PARSE_ARGV 4 arg "" "AFTER" "")
    foreach(name ${names})
        set(count_${name} 0)
    endforeach()
    set(armed TRUE)
    if(arg_AFTER)
        set(armed FALSE)
    endif()
    foreach(line IN LISTS trace)
        foreach(name ${names})
            if(line MATCHES "^${name}\\(")
                math(EXPR count_${name} "${count_${name}} + 1")
                if(armed AND line MATCHES "${regex}")
                    set(${out_var} ${count_${name}} PARENT_SCOPE)
                    set(${out_name} ${name} PARENT_SCOPE)
                    return()
                endif()
            endif()
        endforeach()
        if(NOT armed AND line MATCHES "${arg_AFTER}")
            set(armed TRUE)
        endif()
    endforeach()
    message(FATAL_ERROR "no call of ${names} matches [${regex}] in the traced run")
endfunction()

set(staged "make_problem-staging-[^/]*/new/")
call_count(openat "${staged}legacy/between/problem.yaml\"" package_file_at package_file_call)
call_count(write "${staged}legacy/between.zip>" zip_at zip_call)
call_count(renameat2 "." swap_at swap_call)
call_count("unlink;unlinkat;rmdir" "." removal_at removal_call AFTER "^renameat2\\(")

# Each case: the injection, and what OUT_DIR must then hold.
set(cases package_file_full zip_full no_swap killed_while_staging killed_at_swap killed_after_swap)
set(package_file_full_inject "${package_file_call}:error=ENOSPC:when=${package_file_at}")
set(zip_full_inject "${zip_call}:error=ENOSPC:when=${zip_at}")
set(no_swap_inject "${swap_call}:error=EXDEV:when=${swap_at}")
set(killed_while_staging_inject "${package_file_call}:signal=KILL:when=${package_file_at}")
set(killed_at_swap_inject "${swap_call}:signal=KILL:when=${swap_at}")
set(killed_after_swap_inject "${removal_call}:signal=KILL:when=${removal_at}")
set(package_file_full_says "cannot write" "problem.yaml" "No space left on device")
set(zip_full_says "cannot write" "legacy/between.zip" "No space left on device")
set(no_swap_says "cannot swap two folders in one step")
foreach(case ${cases})
    set(out "${WORK}/${case}")
    file(COPY "${old}/" DESTINATION "${out}")
    string(REGEX REPLACE ":.*" "" call "${${case}_inject}")
    run_tool("${STRACE}" -o /dev/null "-etrace=${call}" "-einject=${${case}_inject}"
        "${MAKE_PROBLEM}" --problem "${changed}" "${DATA}" "${out}")
    set(want "${old_tree}")
    if(case MATCHES "^killed_")
        if(run_status EQUAL 0)
            fail("${case}: make_problem was not killed")
        endif()
        if(case STREQUAL "killed_after_swap")
            set(want "${new_tree}")
        endif()
    else()
        expect_run(${case} 2 SAYS ${${case}_says})
    endif()
    expect_unchanged(${case} "${want}" "${out}")

    # A killed run leaves its staging folder, which the next run removes; a
    # failed one leaves nothing beside OUT_DIR.
    if(case MATCHES "^killed_")
        file(GLOB left LIST_DIRECTORIES true "${WORK}/.${case}.make_problem-staging-*")
        if(NOT left)
            fail("${case}: the killed run left no staging folder, so it was not killed mid-run")
        endif()
        run_tool("${MAKE_PROBLEM}" --problem "${changed}" "${DATA}" "${out}")
        expect_run(${case}.next_run 0)
        expect_unchanged(${case}.next_run "${new_tree}" "${out}")
    endif()
    expect_nothing_beside(${case} "${out}")
endforeach()

report_failures("make_problem under injected faults")
