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
