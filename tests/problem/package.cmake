# problem.package_*: make_problem packages a data set that gen wrote: the
# package is the problem's own folder plus data/secret/NN.in and NN.ans, each
# input the text of its .k.in with "\n" line ends and each answer that of its
# .k.out followed by "\n", and the zip beside it holds exactly the same files,
# the same bytes on every run.
# Takes -DMAKE_PROBLEM=<make_problem> -DDATA=<the folder gen filled>
# -DEOL=lf|crlf (its line ends) -DPROBLEM=<the repository's problem/>
# -DOUT=<a folder it owns>.
cmake_minimum_required(VERSION 3.20)

if(NOT EXISTS "${DATA}/.1.in")
    message(FATAL_ERROR "${DATA} holds no data set")
endif()
file(REMOVE_RECURSE "${OUT}")
execute_process(COMMAND "${MAKE_PROBLEM}" "${DATA}" "${OUT}" RESULT_VARIABLE status OUTPUT_VARIABLE out
    ERROR_VARIABLE err)
if(NOT status EQUAL 0 OR NOT err STREQUAL "")
    message(FATAL_ERROR "make_problem failed (status ${status}):\n${out}${err}")
endif()
set(package "${OUT}/problem")

set(problems "")
# The problem's own parts, byte for byte (not what an editor leaves there).
file(GLOB_RECURSE own LIST_DIRECTORIES false RELATIVE "${PROBLEM}" "${PROBLEM}/*")
list(FILTER own EXCLUDE REGEX "(^|/)\\.")
list(APPEND own .timelimit)
foreach(file ${own})
    file(SHA256 "${PROBLEM}/${file}" want)
    if(NOT EXISTS "${package}/${file}")
        list(APPEND problems "${file} is missing")
        continue()
    endif()
    file(SHA256 "${package}/${file}" got)
    if(NOT got STREQUAL want)
        list(APPEND problems "${file} differs from the problem's own")
    endif()
endforeach()

# Each case, with the bytes compared as hex so that no line end is lost.
foreach(k RANGE 1 16)
    set(nn "${k}")
    if(k LESS 10)
        set(nn "0${k}")
    endif()
    file(READ "${DATA}/.${k}.in" in HEX)
    if(EOL STREQUAL "crlf")
        # The bytes are digits, spaces and line ends, so "0d0a" can only be a "\r\n".
        string(REPLACE "0d0a" "0a" in "${in}")
    endif()
    file(READ "${DATA}/.${k}.out" ans HEX)
    string(APPEND ans "0a")
    foreach(pair "in;${in}" "ans;${ans}")
        list(GET pair 0 extension)
        list(GET pair 1 want)
        set(file "data/secret/${nn}.${extension}")
        if(NOT EXISTS "${package}/${file}")
            list(APPEND problems "${file} is missing")
            continue()
        endif()
        file(READ "${package}/${file}" got HEX)
        if(NOT got STREQUAL want)
            list(APPEND problems "${file} is not case ${k}'s .${k}.${extension} as the format wants it")
        endif()
    endforeach()
endforeach()

file(GLOB_RECURSE packaged LIST_DIRECTORIES false RELATIVE "${package}" "${package}/*")
list(LENGTH own own_count)
list(LENGTH packaged count)
math(EXPR want_count "${own_count} + 32")
if(NOT count EQUAL want_count)
    list(APPEND problems "the package holds ${count} files, not the problem's ${own_count} and 32 of the data")
endif()

# The zip: the same files at its top, the same bytes.
set(unzipped "${OUT}/unzipped")
file(MAKE_DIRECTORY "${unzipped}")
execute_process(COMMAND "${CMAKE_COMMAND}" -E tar xf "${OUT}/between.zip" WORKING_DIRECTORY "${unzipped}"
    RESULT_VARIABLE status)
file(GLOB_RECURSE zipped LIST_DIRECTORIES false RELATIVE "${unzipped}" "${unzipped}/*")
list(SORT zipped)
list(SORT packaged)
if(NOT status EQUAL 0 OR NOT zipped STREQUAL packaged)
    list(APPEND problems "between.zip does not hold the package's files (status ${status}): ${zipped}")
else()
    foreach(file ${packaged})
        file(SHA256 "${package}/${file}" want)
        file(SHA256 "${unzipped}/${file}" got)
        if(NOT got STREQUAL want)
            list(APPEND problems "between.zip holds another ${file}")
        endif()
    endforeach()
endif()

# The same data made into a package again, over the first one and more than a
# second later, gives the same zip byte for byte: no file time or owner of the
# freshly written package may reach it.
file(SHA256 "${OUT}/between.zip" first_zip)
execute_process(COMMAND "${CMAKE_COMMAND}" -E sleep 1.1)
execute_process(COMMAND "${MAKE_PROBLEM}" "${DATA}" "${OUT}" RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE err)
file(SHA256 "${OUT}/between.zip" second_zip)
if(NOT status EQUAL 0 OR NOT second_zip STREQUAL first_zip)
    list(APPEND problems "a second run made another between.zip (status ${status}) ${err}")
endif()

if(problems)
    list(JOIN problems "\n  " problems)
    message(FATAL_ERROR "${package}, made from ${DATA}:\n  ${problems}")
endif()
