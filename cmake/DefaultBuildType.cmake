# A single-configuration generator (Ninja, Makefiles) builds without
# optimisation when no build type is given, so a plain
# `cmake -S . -B build && cmake --build build` would make a slow gen. Such a
# build is a Release build unless another type is asked for; the presets name
# theirs, and multi-configuration generators (Visual Studio) take the
# configuration at build time (`cmake --build build --config Release`).
get_property(gen_multi_config GLOBAL PROPERTY GENERATOR_IS_MULTI_CONFIG)
if(NOT gen_multi_config AND NOT CMAKE_BUILD_TYPE)
    set(CMAKE_BUILD_TYPE Release CACHE STRING "The build type (none given, so a release build)" FORCE)
endif()
