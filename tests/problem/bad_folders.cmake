# make_problem refuses a folder it cannot package: each offending file is
# named, status 1, and nothing of a package is written. Takes
# -DMAKE_PROBLEM=<make_problem> -DDATA=<a clean run's folder> -DWORK=<a folder it owns>.
cmake_minimum_required(VERSION 3.20)

file(REMOVE_RECURSE "${WORK}")
file(GLOB case_files "${DATA}/.*.in" "${DATA}/.*.out")

# Copies the clean data into WORK/<name>/data, then applies the fault.
function(faulty_folder name)
    file(MAKE_DIRECTORY "${WORK}/${name}/data")
    file(COPY ${case_files} DESTINATION "${WORK}/${name}/data")
endfunction()

function(expect_refused name)
    set(out "${WORK}/${name}/out")
    execute_process(COMMAND "${MAKE_PROBLEM}" "${WORK}/${name}/data" "${out}"
        RESULT_VARIABLE status OUTPUT_VARIABLE stdout ERROR_VARIABLE err)
    set(missing "")
    foreach(expected ${ARGN} "no package written")
        string(FIND "${err}" "${expected}" at)
        if(at EQUAL -1)
            list(APPEND missing "${expected}")
        endif()
    endforeach()
    if(NOT status EQUAL 1 OR missing)
        message(FATAL_ERROR "${name}: expected status 1 and an error naming [${missing}]; got status "
                            "${status}:\n${stdout}${err}")
    endif()
    if(EXISTS "${out}")
        file(GLOB_RECURSE written LIST_DIRECTORIES true "${out}/*")
        message(FATAL_ERROR "${name}: something was written: ${out} ${written}")
    endif()
endfunction()

faulty_folder(missing_files)
file(REMOVE "${WORK}/missing_files/data/.7.in" "${WORK}/missing_files/data/.16.out")
expect_refused(missing_files "/.7.in: missing" "/.16.out: missing")

faulty_folder(changed_answer)
file(READ "${DATA}/.12.out" answer)
math(EXPR changed "${answer} + 1")
file(WRITE "${WORK}/changed_answer/data/.12.out" "${changed}")
expect_refused(changed_answer "/.12.out: holds \"${changed}\", but the model solution answers ${answer}")

faulty_folder(invalid_input)
file(WRITE "${WORK}/invalid_input/data/.5.in" "3 3\n1 2 3\n4 5 6 \n")
expect_refused(invalid_input "/.5.in: rejected by the input validator: line 3:")

# A folder that is not there at all.
expect_refused(no_folder "no_folder/data: not a folder")
