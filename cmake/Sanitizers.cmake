# GEN_SANITIZE: a comma-separated list for -fsanitize=, e.g. "address,undefined".
# It applies to every target, the program and the test suite alike; the
# compiler that builds them was chosen for it (SanitizeCompiler.cmake).

if(GEN_SANITIZE)
    if(MSVC)
        message(FATAL_ERROR "GEN_SANITIZE is for GCC and Clang")
    endif()
    add_compile_options(-fsanitize=${GEN_SANITIZE} -fno-sanitize-recover=all -fno-omit-frame-pointer)
    add_link_options(-fsanitize=${GEN_SANITIZE})
endif()
