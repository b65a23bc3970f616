# Checks of the module as a GNU Octave MEX file. One test builds the module and
# the test gateway with octave/Makefile into <build>/octave; then one test per
# check script runs it in octave-cli (its closing line: "N passed, N failed,
# N skipped"). The top-level CMakeLists.txt includes this file only where
# octave-cli and mkoctfile are installed.
find_program(ZQ_GNU_MAKE NAMES make gmake)
if(NOT ZQ_GNU_MAKE)
  message(STATUS "make not found: the Octave checks are left out")
  return()
endif()

include(ProcessorCount)
ProcessorCount(zq_octave_jobs)
if(zq_octave_jobs LESS 1)
  set(zq_octave_jobs 1)
endif()

set(ZQ_OCTAVE_OUT ${CMAKE_BINARY_DIR}/octave)
add_test(NAME octave_build
         COMMAND ${ZQ_GNU_MAKE} -C ${CMAKE_SOURCE_DIR}/octave OUT=${ZQ_OCTAVE_OUT}
                 MKOCTFILE=${ZQ_MKOCTFILE} CMAKE=${CMAKE_COMMAND} -j${zq_octave_jobs} all)
set_tests_properties(octave_build PROPERTIES FIXTURES_SETUP zq_octave_mex TIMEOUT 1200)

foreach(check sf_functions commands conversion simstate attitude velocity rotation clamp)
  add_test(NAME octave_${check}
           COMMAND ${ZQ_OCTAVE_CLI} --no-gui --norc --no-history --eval
                   "addpath('${CMAKE_SOURCE_DIR}/octave'); addpath('${ZQ_OCTAVE_OUT}'); exit(zq_run_checks('zq_check_${check}'))")
  set_tests_properties(octave_${check} PROPERTIES FIXTURES_REQUIRED zq_octave_mex TIMEOUT 300)
  # The conversion, attitude, velocity, rotation and clamp checks compare with
  # the embedded host.
  if(TARGET zq-host)
    set_tests_properties(octave_${check} PROPERTIES ENVIRONMENT "ZQ_HOST_BIN=$<TARGET_FILE:zq-host>")
  endif()
endforeach()
