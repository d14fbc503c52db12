# GEN_DATA_SET: the data set this build writes, named as its checksum list in
# checksums/ (windows or glibc), or empty for a C library without one. The
# bytes follow the C library's rand() and text mode, not the compiler, so
# every Windows runtime (msvcrt, the Universal CRT) writes the one Windows set.
if(WIN32)
    set(GEN_DATA_SET windows)
else()
    include(CheckCXXSymbolExists)
    check_cxx_symbol_exists(__GLIBC__ cstdlib GEN_HAVE_GLIBC)
    if(GEN_HAVE_GLIBC)
        set(GEN_DATA_SET glibc)
    else()
        set(GEN_DATA_SET "")
    endif()
endif()

# gen_add_data_target(TARGET DIR COMMAND...): the target TARGET writes a data
# set into DIR by running COMMAND (a gen, or what runs one) in it.
function(gen_add_data_target target dir)
    add_custom_target(${target}
        COMMAND "${CMAKE_COMMAND}" -E make_directory "${dir}"
        COMMAND "${CMAKE_COMMAND}" -E chdir "${dir}" ${ARGN}
        COMMENT "Writing the judging data into ${dir}"
        VERBATIM)
endfunction()
