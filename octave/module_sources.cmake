# Prints the module's source files or include folders for the GNU Octave build,
# from the same folder list as the CMake build (cmake/ModuleSources.cmake), one
# path a line on standard output:
#
#   cmake -DZQ_ROOT=<repository> -DZQ_WHAT=sources|includes -P module_sources.cmake
#
# platform/mx is never part of it: under Octave, "mex.h" must be Octave's.
if(NOT ZQ_ROOT)
  message(FATAL_ERROR "ZQ_ROOT (the repository folder) is not set")
endif()
include(${ZQ_ROOT}/cmake/ModuleSources.cmake)

set(lines)
foreach(dir ${ZQ_MODULE_DIRS})
  if(dir MATCHES "^platform/mx/?$")
    message(FATAL_ERROR "platform/mx must not be part of the Octave build")
  endif()
  if(ZQ_WHAT STREQUAL "includes")
    list(APPEND lines ${ZQ_ROOT}/${dir})
  else()
    file(GLOB found ${ZQ_ROOT}/${dir}/*.cpp)
    list(SORT found)
    list(APPEND lines ${found})
  endif()
endforeach()
if(ZQ_WHAT STREQUAL "includes")
  list(APPEND lines ${ZQ_ROOT})
endif()

foreach(line ${lines})
  execute_process(COMMAND ${CMAKE_COMMAND} -E echo "${line}")
endforeach()
