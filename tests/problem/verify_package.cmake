# verify_package(PACKAGE WORK CXX): checks a problem package as problemtools'
# verifyproblem would, as far as this machine can without it, and fails
# naming every problem found:
#  - exactly the package's files, named as the format names them;
#  - no carriage return in any file, and every answer ends with a line end;
#  - the package's own validator, built from its source, accepts every input;
#  - the package's model solution, built from its source, gets every answer
#    under the default output validator's rule (the same tokens, any white
#    space between them);
#  - each wrong-answer submission gets some case wrong.
# Programs are built with CXX into WORK.

include("${CMAKE_CURRENT_LIST_DIR}/../../cmake/ProblemParts.cmake")

function(package_expected_files out_var)
    set(files .timelimit problem.yaml problem_statement/problem.en.tex input_validators/validate.cpp
        submissions/accepted/model.cpp)
    foreach(name ${GEN_WRONG_ANSWERS})
        list(APPEND files submissions/wrong_answer/${name}.cpp)
    endforeach()
    foreach(k RANGE 1 3)
        list(APPEND files data/sample/${k}.in data/sample/${k}.ans)
    endforeach()
    foreach(k RANGE 1 16)
        string(LENGTH "${k}" digits)
        if(digits EQUAL 1)
            set(k "0${k}")
        endif()
        list(APPEND files data/secret/${k}.in data/secret/${k}.ans)
    endforeach()
    list(SORT files)
    set(${out_var} "${files}" PARENT_SCOPE)
endfunction()

# The white-space separated tokens of `text`, as a list.
function(answer_tokens text out_var)
    string(REGEX MATCHALL "[^ \t\r\n]+" tokens "${text}")
    set(${out_var} "${tokens}" PARENT_SCOPE)
endfunction()

function(verify_package package work cxx)
    set(problems "")
    file(GLOB_RECURSE found LIST_DIRECTORIES false RELATIVE "${package}" "${package}/*")
    list(SORT found)
    package_expected_files(expected)
    if(NOT found STREQUAL expected)
        set(extra ${found})
        list(REMOVE_ITEM extra ${expected})
        set(missing ${expected})
        list(REMOVE_ITEM missing ${found})
        list(APPEND problems "the files are not the package's: missing [${missing}], not expected [${extra}]")
    endif()

    foreach(file ${found})
        file(READ "${package}/${file}" hex HEX)
        if(hex MATCHES "^(..)*0d")
            list(APPEND problems "${file} holds a carriage return")
        endif()
        if(file MATCHES "\\.ans$" AND NOT hex MATCHES "0a$")
            list(APPEND problems "${file} does not end with a line end")
        endif()
    endforeach()

    # Build the validator and the submissions from the package's own sources.
    file(REMOVE_RECURSE "${work}")
    file(MAKE_DIRECTORY "${work}")
    set(programs validate model ${GEN_WRONG_ANSWERS})
    set(validate_source input_validators/validate.cpp)
    set(model_source submissions/accepted/model.cpp)
    foreach(name ${GEN_WRONG_ANSWERS})
        set(${name}_source submissions/wrong_answer/${name}.cpp)
    endforeach()
    foreach(program ${programs})
        execute_process(COMMAND "${cxx}" -std=c++17 -O2 -o "${work}/${program}" "${package}/${${program}_source}"
            RESULT_VARIABLE status ERROR_VARIABLE err OUTPUT_VARIABLE err)
        if(NOT status EQUAL 0)
            list(JOIN problems "\n  " problems)
            message(FATAL_ERROR "${package}: ${${program}_source} does not compile:\n${err}\n  ${problems}")
        endif()
    endforeach()

    file(GLOB_RECURSE inputs RELATIVE "${package}" "${package}/data/*.in")
    list(SORT inputs)
    foreach(program ${GEN_WRONG_ANSWERS})
        set(${program}_rejected FALSE)
    endforeach()
    foreach(input ${inputs})
        execute_process(COMMAND "${work}/validate" INPUT_FILE "${package}/${input}"
            RESULT_VARIABLE status ERROR_VARIABLE err OUTPUT_QUIET)
        if(NOT status EQUAL 42)
            string(STRIP "${err}" err)
            list(APPEND problems "the validator rejects ${input} (status ${status}): ${err}")
            continue()
        endif()
        string(REGEX REPLACE "\\.in$" ".ans" answer "${input}")
        if(NOT EXISTS "${package}/${answer}")
            continue()  # reported with the file set
        endif()
        file(READ "${package}/${answer}" answer_text)
        answer_tokens("${answer_text}" expected_tokens)
        foreach(program model ${GEN_WRONG_ANSWERS})
            execute_process(COMMAND "${work}/${program}" INPUT_FILE "${package}/${input}"
                RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_QUIET)
            answer_tokens("${output}" got_tokens)
            set(accepted FALSE)
            if(status EQUAL 0 AND got_tokens STREQUAL expected_tokens)
                set(accepted TRUE)
            endif()
            if(program STREQUAL "model" AND NOT accepted)
                string(STRIP "${output}" output)
                list(APPEND problems "the model solution answers ${input} with [${output}] (status ${status}); "
                                     "${answer} holds [${expected_tokens}]")
            elseif(NOT program STREQUAL "model" AND NOT accepted)
                set(${program}_rejected TRUE)
            endif()
        endforeach()
    endforeach()
    foreach(program ${GEN_WRONG_ANSWERS})
        if(NOT ${program}_rejected)
            list(APPEND problems "the wrong-answer submission ${program}.cpp passes every case")
        endif()
    endforeach()

    if(problems)
        list(JOIN problems "\n  " problems)
        message(FATAL_ERROR "${package} is not a sound problem package:\n  ${problems}")
    endif()
endfunction()
