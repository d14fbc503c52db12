# GEN_CASES and GEN_SIZE_SPREAD: the number of cases and the spread of a
# group's size, read from src/case.h (kCases, kSizeSpread), where the program
# defines them, for the build and the test scripts (-DCASES=...).
file(STRINGS "${PROJECT_SOURCE_DIR}/src/case.h" case_lines REGEX "^inline constexpr int k(Cases|SizeSpread) = ")
foreach(name Cases SizeSpread)
    string(REGEX MATCH "k${name} = ([0-9]+)" found "${case_lines}")
    if(NOT found)
        message(FATAL_ERROR "src/case.h defines no k${name} = <number>;")
    endif()
    set(gen_${name} "${CMAKE_MATCH_1}")
endforeach()
set(GEN_CASES "${gen_Cases}")
set(GEN_SIZE_SPREAD "${gen_SizeSpread}")
