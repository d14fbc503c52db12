# problem.package: make_problem packages a data set that gen wrote: the
# package is the problem's own folder plus data/secret/NN.in and NN.ans, each
# input the text of its .k.in with "\n" line ends and each answer that of its
# .k.out followed by "\n"; the zip beside it holds exactly the same files, the
# same bytes on every run; the manifest lists every file written, as
# sha256sum checks it; and the run names the set it packaged.
# Takes -DMAKE_PROBLEM=<make_problem> -DDATA=<the folder gen filled>
# -DEOL=lf|crlf (its line ends) -DSET=<the set's name, as make_problem says it>
# -DPROBLEM=<the problem's folder> -DCASES=<the number of cases> -DOUT=<a folder it owns>.
cmake_minimum_required(VERSION 3.20)
include("${CMAKE_CURRENT_LIST_DIR}/common.cmake")

if(NOT EXISTS "${DATA}/.1.in")
    message(FATAL_ERROR "${DATA} holds no data set")
endif()
file(REMOVE_RECURSE "${OUT}")
run_tool("${MAKE_PROBLEM}" "${DATA}" "${OUT}")
expect_run(first_run 0 SAYS "wrote problem/ and between.zip into " "from the ${SET} set")
report_failures("make_problem on ${DATA}")
set(package "${OUT}/problem")

# The problem's own parts, byte for byte (not what an editor leaves there).
file(GLOB_RECURSE own LIST_DIRECTORIES false RELATIVE "${PROBLEM}" "${PROBLEM}/*")
list(FILTER own EXCLUDE REGEX "(^|/)\\.")
list(APPEND own .timelimit)
foreach(file ${own})
    file(SHA256 "${PROBLEM}/${file}" want)
    if(NOT EXISTS "${package}/${file}")
        fail("${file} is missing")
        continue()
    endif()
    file(SHA256 "${package}/${file}" got)
    if(NOT got STREQUAL want)
        fail("${file} differs from the problem's own")
    endif()
endforeach()

# Each case, with the bytes compared as hex so that no line end is lost.
foreach(k RANGE 1 ${CASES})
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
            fail("${file} is missing")
            continue()
        endif()
        file(READ "${package}/${file}" got HEX)
        if(NOT got STREQUAL want)
            fail("${file} is not case ${k}'s .${k}.${extension} as the format wants it")
        endif()
    endforeach()
endforeach()

file(GLOB_RECURSE packaged LIST_DIRECTORIES false RELATIVE "${package}" "${package}/*")
list(LENGTH own own_count)
list(LENGTH packaged count)
math(EXPR want_count "${own_count} + 2 * ${CASES}")
if(NOT count EQUAL want_count)
    fail("the package holds ${count} files, not the problem's ${own_count} and the data's")
endif()

# The zip: the same files at its top, the same bytes.
set(unzipped "${OUT}.unzipped")
file(REMOVE_RECURSE "${unzipped}")
file(MAKE_DIRECTORY "${unzipped}")
execute_process(COMMAND "${CMAKE_COMMAND}" -E tar xf "${OUT}/between.zip" WORKING_DIRECTORY "${unzipped}"
    RESULT_VARIABLE status)
file(GLOB_RECURSE zipped LIST_DIRECTORIES false RELATIVE "${unzipped}" "${unzipped}/*")
list(SORT zipped)
list(SORT packaged)
if(NOT status EQUAL 0 OR NOT zipped STREQUAL packaged)
    fail("between.zip does not hold the package's files (status ${status}): ${zipped}")
else()
    foreach(file ${packaged})
        file(SHA256 "${package}/${file}" want)
        file(SHA256 "${unzipped}/${file}" got)
        if(NOT got STREQUAL want)
            fail("between.zip holds another ${file}")
        endif()
    endforeach()
endif()

# The manifest: every file written but itself, each with its SHA-256.
file(GLOB_RECURSE written LIST_DIRECTORIES false RELATIVE "${OUT}" "${OUT}/*")
list(REMOVE_ITEM written SHA256SUMS)
list(SORT written)
file(STRINGS "${OUT}/SHA256SUMS" lines)
set(listed "")
foreach(line ${lines})
    if(NOT line MATCHES "^([0-9a-f]+)  (.+)$")
        fail("SHA256SUMS has a line that is not sha256sum's: [${line}]")
        continue()
    endif()
    list(APPEND listed "${CMAKE_MATCH_2}")
    file(SHA256 "${OUT}/${CMAKE_MATCH_2}" hash)
    if(NOT hash STREQUAL CMAKE_MATCH_1)
        fail("SHA256SUMS gives another digest for ${CMAKE_MATCH_2}")
    endif()
endforeach()
if(NOT listed STREQUAL written)
    fail("SHA256SUMS lists [${listed}], not every file written: [${written}]")
endif()

# The same data made into a package again, over the first one and more than a
# second later, from another path to the same folder, gives the same bytes:
# no file time, owner or path may reach them.
tree_hashes("${OUT}" first)
execute_process(COMMAND "${CMAKE_COMMAND}" -E sleep 1.1)
get_filename_component(parent "${OUT}" DIRECTORY)
get_filename_component(name "${OUT}" NAME)
file(CREATE_LINK "${parent}" "${OUT}.via" SYMBOLIC)
run_tool("${MAKE_PROBLEM}" "${DATA}" "${OUT}.via/${name}")
file(REMOVE "${OUT}.via")
expect_run(second_run 0)
expect_unchanged(second_run "${first}" "${OUT}")
file(GLOB beside LIST_DIRECTORIES true "${parent}/.${name}.*")
if(beside)
    fail("the runs left [${beside}] beside ${OUT}")
endif()

report_failures("${package}, made from ${DATA}")
