# What the suite's scripts share for the texts they look for in what a
# program says or writes, and for the programs a check needs.

# texts_missing(TEXT OUT_VAR WANTED...): those of WANTED that TEXT does not hold.
function(texts_missing text out_var)
    set(missing "")
    foreach(wanted ${ARGN})
        string(FIND "${text}" "${wanted}" at)
        if(at EQUAL -1)
            list(APPEND missing "${wanted}")
        endif()
    endforeach()
    set(${out_var} "${missing}" PARENT_SCOPE)
endfunction()

# require_program(VAR NAME TEST PACKAGE): finds the program NAME into VAR;
# without it, says that TEST is skipped and what installs it, as CTest counts
# a skip, and ends the script.
macro(require_program var name test package)
    find_program(${var} ${name})
    if(NOT ${var})
        message("${test} skipped: ${name} is missing (Debian: apt-get install ${package})")
        return()
    endif()
endmacro()
