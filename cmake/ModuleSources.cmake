# Sources and include folders of the module, shared by its static library (for
# the tests), its MEX module file and the GNU Octave build.
set(ZQ_MODULE_DIRS
    platform/sfun platform/runtime platform/debugger platform/ut platform/math
    registry charts charts/template charts/conversion charts/attitude charts/velocity
    charts/kinematics)

function(zq_module_sources out)
  set(sources)
  foreach(dir ${ZQ_MODULE_DIRS})
    file(GLOB found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
    list(APPEND sources ${found})
  endforeach()
  set(${out} ${sources} PARENT_SCOPE)
endfunction()

set(ZQ_MODULE_INCLUDE_DIRS)
foreach(dir ${ZQ_MODULE_DIRS})
  list(APPEND ZQ_MODULE_INCLUDE_DIRS ${CMAKE_SOURCE_DIR}/${dir})
endforeach()
list(APPEND ZQ_MODULE_INCLUDE_DIRS ${CMAKE_SOURCE_DIR})
