# bv_add_subdirs(dir...): adds each listed subdirectory. A listed folder without a CMakeLists.txt
# stops the configure step: a module that was renamed or lost must not drop out of the build
# (and its tests out of ctest) without anyone noticing.
function(bv_add_subdirs)
  foreach(d ${ARGN})
    if(NOT EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${d}/CMakeLists.txt)
      message(FATAL_ERROR "${CMAKE_CURRENT_SOURCE_DIR}/${d}: listed in bv_add_subdirs but has no CMakeLists.txt")
    endif()
    add_subdirectory(${d})
  endforeach()
endfunction()
