# bv_warnings: the warning set every target of ours uses.
add_library(bv_warnings INTERFACE)
target_compile_options(bv_warnings INTERFACE -Wall -Wextra -Wpedantic -Wshadow=local -Wno-missing-field-initializers)
# g++ 12 reports -Wrestrict on ordinary std::string appends once they are inlined at -O2 (a known
# false positive of that compiler's string code); keep the optimised build's output meaningful.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  target_compile_options(bv_warnings INTERFACE -Wno-restrict)
endif()
# scripts/test.sh (and so CI) builds with warnings as errors: a warning is a fault to fix, not noise.
option(BV_WARNINGS_AS_ERRORS "Treat compiler warnings as errors" OFF)
if(BV_WARNINGS_AS_ERRORS)
  target_compile_options(bv_warnings INTERFACE -Werror)
endif()
