# gen_warnings(TARGET): the project's warning level, spelled for each compiler.
# Warnings become errors through CMAKE_COMPILE_WARNING_AS_ERROR (set by the
# test presets), so a plain user build never fails on a newer compiler's warning.
function(gen_warnings target)
    if(MSVC)
        target_compile_options(${target} PRIVATE /W4 /permissive-)
        # freopen, sprintf and strerror are the portable C calls this program
        # is built on; MSVC's "_s" replacements are not standard C++.
        target_compile_definitions(${target} PRIVATE _CRT_SECURE_NO_WARNINGS)
    else()
        target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
    endif()
endfunction()
