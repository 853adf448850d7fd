# Packaged resources. Each module that produces resources (data, art, sound, fonts) makes a
# custom target and registers it with bv_add_resource_target(); bv_resources depends on all of
# them and is part of the default build. Programs that read resources depend on bv_resources.
set_property(GLOBAL PROPERTY BV_RESOURCE_TARGETS "")

function(bv_add_resource_target target)
  set_property(GLOBAL APPEND PROPERTY BV_RESOURCE_TARGETS ${target})
endfunction()

function(bv_finish_resources)
  get_property(targets GLOBAL PROPERTY BV_RESOURCE_TARGETS)
  add_custom_target(bv_resources ALL)
  if(targets)
    add_dependencies(bv_resources ${targets})
  endif()
endfunction()
