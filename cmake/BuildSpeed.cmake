# How the desktop build is made faster; none of it changes what is built. The whole check builds
# the project three times over (debug, the sanitizers) and links some forty programs each time.
#
# lld links the test programs and benchmarks in a fraction of the time ld takes; scripts/setup.sh
# installs it, and a machine without it links with the default linker.
if(NOT EMSCRIPTEN AND CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  find_program(BV_LLD_PROGRAM ld.lld)
  if(BV_LLD_PROGRAM)
    set(bv_lld_default ON)
  else()
    set(bv_lld_default OFF)
  endif()
  option(BV_USE_LLD "Link with lld (ld.lld)" ${bv_lld_default})
  if(BV_USE_LLD)
    add_link_options(-fuse-ld=lld)
  endif()
endif()

# Every test source includes gtest.h, about a third of its compile time: the test programs share
# one precompiled copy (made by bv_test_support, tests/support/CMakeLists.txt). bv_use_test_pch
# is called on each test program once the tests' folders are added.
option(BV_TEST_PCH "Precompile gtest.h for the test programs" ON)
function(bv_use_test_pch dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(t ${targets})
    get_target_property(type ${t} TYPE)
    get_target_property(links ${t} LINK_LIBRARIES)
    if(type STREQUAL "EXECUTABLE" AND links MATCHES "GTest::|bv_test_support")
      target_precompile_headers(${t} REUSE_FROM bv_test_support)
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(d ${subdirs})
    bv_use_test_pch(${d})
  endforeach()
endfunction()

# The rest of our code shares one precompiled copy of the standard headers nearly every source
# includes (half of a typical source's compile time): bv_std_pch makes it, and bv_use_std_pch
# gives it to every library and program of ours that has no precompiled header of its own.
# The browser build keeps its compiles as they are.
if(EMSCRIPTEN)
  set(bv_std_pch_default OFF)
else()
  set(bv_std_pch_default ON)
endif()
option(BV_STD_PCH "Precompile the common standard headers for our libraries and programs" ${bv_std_pch_default})
if(BV_STD_PCH)
  file(WRITE ${CMAKE_BINARY_DIR}/generated/bv_std_pch.cpp "// the owner of the shared precompiled header\n")
  add_library(bv_std_pch STATIC ${CMAKE_BINARY_DIR}/generated/bv_std_pch.cpp)
  target_link_libraries(bv_std_pch PRIVATE bv_warnings)
  target_precompile_headers(bv_std_pch PRIVATE
    "$<$<COMPILE_LANGUAGE:CXX>:<algorithm$<ANGLE-R>>"
    "$<$<COMPILE_LANGUAGE:CXX>:<functional$<ANGLE-R>>"
    "$<$<COMPILE_LANGUAGE:CXX>:<map$<ANGLE-R>>"
    "$<$<COMPILE_LANGUAGE:CXX>:<memory$<ANGLE-R>>"
    "$<$<COMPILE_LANGUAGE:CXX>:<optional$<ANGLE-R>>"
    "$<$<COMPILE_LANGUAGE:CXX>:<string$<ANGLE-R>>"
    "$<$<COMPILE_LANGUAGE:CXX>:<unordered_map$<ANGLE-R>>"
    "$<$<COMPILE_LANGUAGE:CXX>:<vector$<ANGLE-R>>")
endif()
function(bv_use_std_pch dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(t ${targets})
    get_target_property(type ${t} TYPE)
    get_target_property(own ${t} PRECOMPILE_HEADERS)
    get_target_property(reused ${t} PRECOMPILE_HEADERS_REUSE_FROM)
    if(type MATCHES "^(STATIC_LIBRARY|EXECUTABLE)$" AND NOT own AND NOT reused AND NOT t STREQUAL "bv_std_pch")
      target_precompile_headers(${t} REUSE_FROM bv_std_pch)
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(d ${subdirs})
    bv_use_std_pch(${d})
  endforeach()
endfunction()
