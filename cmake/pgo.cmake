# The shipped programs: both code paths (codepaths.cmake), built with profile feedback from a bench
# run on each path. Optimised GCC builds only; the sanitizer, fuzz and Debug builds stay plain. A
# Windows program is trained under wine; without wine it is built without the feedback, and says so.
include(${CMAKE_CURRENT_LIST_DIR}/codepaths.cmake)

option(TARVIK_PGO "Build the programs with profile feedback from a bench run" ON)
set(TARVIK_CODE_PATH_BUILD OFF)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_BUILD_TYPE STREQUAL "Release" AND NOT TARVIK_SANITIZE
   AND NOT TARVIK_FUZZ AND NOT TARVIK_NATIVE)
  set(TARVIK_CODE_PATH_BUILD ON)
endif()
set(TARVIK_TRAIN_RUNNER "")
if(TARVIK_CODE_PATH_BUILD AND TARVIK_PGO AND CMAKE_CROSSCOMPILING)
  find_program(TARVIK_WINE wine)
  if(TARVIK_WINE)
    set(TARVIK_TRAIN_RUNNER ${TARVIK_WINE})
  else()
    message(WARNING "wine was not found: the Windows program is built without profile feedback")
    set(TARVIK_PGO OFF)
  endif()
endif()

function(tarvik_shipped_program name suffix)
  tarvik_engine_sources("${suffix}" console trained rest)
  tarvik_engine_objects(${name}_console "${suffix}" "" "${console}")
  tarvik_code_path_objects(${name}_rest "${suffix}" "" "${rest}")
  if(NOT TARVIK_PGO)
    tarvik_code_path_objects(${name}_profiled "${suffix}" "" "${trained}")
    tarvik_code_path_program(${name} "${suffix}" "" ${name}_console "${name}_rest;${name}_profiled")
    return()
  endif()
  set(train ${name}_train)
  tarvik_code_path_objects(${train} "${suffix}" "-fprofile-generate;-fprofile-update=single" "${trained}")
  tarvik_code_path_program(${train} "${suffix}" "-fprofile-generate" ${name}_console "${name}_rest;${train}")
  set(stamp ${CMAKE_CURRENT_BINARY_DIR}/${name}.profile)
  add_custom_command(OUTPUT ${stamp}
                     COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:${train}> "-DRUNNER=${TARVIK_TRAIN_RUNNER}"
                             -DWINE_PREFIX=${CMAKE_BINARY_DIR}/wineprefix-training
                             -DOBJECTS=${CMAKE_CURRENT_BINARY_DIR}/CMakeFiles -DTRAIN=${train}
                             -DUSE=${name}_profiled -DSTAMP=${stamp} -P ${CMAKE_SOURCE_DIR}/cmake/train.cmake
                     DEPENDS ${train} ${CMAKE_SOURCE_DIR}/cmake/train.cmake VERBATIM)
  add_custom_target(${name}_profile DEPENDS ${stamp})
  # Code the bench never reached is optimised as without feedback, not for size. GCC warns of every
  # function it inlined differently while training; the other builds of the sources report the warnings.
  tarvik_code_path_objects(${name}_profiled "${suffix}" "-fprofile-use;-fprofile-partial-training;-w" "${trained}")
  foreach(target ${name}_profiled_baseline ${name}_profiled_bmi2)
    add_dependencies(${target} ${name}_profile)
  endforeach()
  tarvik_code_path_program(${name} "${suffix}" "" ${name}_console "${name}_rest;${name}_profiled")
endfunction()
