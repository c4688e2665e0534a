# The shipped programs: one program, two code paths, each trained on the bench.
#
# Why: the sliders index their tables by PEXT, and the counts by POPCNT, on processors that have them
# (and a fast PEXT), which a program for every x86-64 or x86 cannot assume; and a search runs faster
# when the compiler lays out its hot code from a profile. Only optimised GCC builds are made this way
# (TARVIK_CODE_PATH_BUILD); the sanitizer, fuzz, native and Debug builds link the layered libraries.
#
# How, from sources to program:
# 1. The engine's sources are compiled twice, for the baseline processor and with TARVIK_BMI2_FLAGS.
#    What a search spends its time in (TARVIK_TRAINED) is compiled once per profile stage, the rest once
#    per code path, the console once for both (tarvik_shipped_program at the end).
# 2. The bmi2 copy is linked partially into one object, and every global symbol it defines gets the
#    suffix _bmi2 (codepaths/rename.cmake, objcopy), so that the copies share no function, not even an
#    inline one that both compile; shell/main.cpp, compiled for the baseline, picks a copy at start-up.
#    The copy's static initialisers are moved to a section of their own, which main.cpp runs only once
#    it has picked that copy: compiled for newer processors, they must not run on an old one.
# 3. With TARVIK_PGO, a program linked as in 2 from instrumented objects runs "bench 8" on both paths
#    (codepaths/train.cmake; under wine for a Windows program, which without wine gets no profile), and
#    each object's profile is copied to the object of the same source in the shipped program.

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

set(TARVIK_BMI2_FLAGS -mpopcnt -mbmi -mbmi2)
set(TARVIK_LAYERS console board eval book search shell)
# What a search spends its time in (folders and files), compiled per profile stage; the rest (the
# book, the shell, the search's driver and its wrapper of the tablebases) once per code path,
# for the training program and the shipped one alike. The console does no bit operations: one copy
# serves both paths.
set(TARVIK_TRAINED board eval search/alphabeta.cpp search/ordering.cpp search/quiescence.cpp search/thread.cpp
    search/transtable.cpp)
set(TARVIK_PROGRAM_FLAGS "")
set(TARVIK_PROGRAM_LINK_FLAGS "")
if(NOT WIN32)
  # Position-dependent code reaches the tables without a detour through the instruction pointer, and
  # the 32-bit program keeps the register that would hold the global offset table.
  set(TARVIK_PROGRAM_FLAGS -fno-pie)
  set(TARVIK_PROGRAM_LINK_FLAGS -no-pie)
endif()
# Windows' own headers stay out of the folder's other sources.
file(GLOB windows_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/*/*_win.cpp)
set_source_files_properties(${windows_sources} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)

# The layered libraries' sources (tarvik_<folder><suffix>), in three lists: the console's, the
# trained ones and the rest.
function(tarvik_engine_sources suffix console_var trained_var rest_var)
  set(console "")
  set(trained "")
  set(rest "")
  foreach(dir ${TARVIK_LAYERS})
    get_target_property(srcs tarvik_${dir}${suffix} SOURCES)
    foreach(src ${srcs})
      file(RELATIVE_PATH path ${CMAKE_SOURCE_DIR} ${src})
      if(dir STREQUAL "console")
        list(APPEND console ${src})
      elseif(dir IN_LIST TARVIK_TRAINED OR path IN_LIST TARVIK_TRAINED)
        list(APPEND trained ${src})
      else()
        list(APPEND rest ${src})
      endif()
    endforeach()
  endforeach()
  set(${console_var} "${console}" PARENT_SCOPE)
  set(${trained_var} "${trained}" PARENT_SCOPE)
  set(${rest_var} "${rest}" PARENT_SCOPE)
endfunction()

# An object library of SOURCES with the layered libraries' flags and FLAGS, without waiting for those
# libraries to be built. A folder's sources are compiled a few at a time as one unit, which halves the
# work and leaves units small enough to be compiled side by side.
set(TARVIK_UNIT_SOURCES 8)
function(tarvik_engine_objects target suffix flags sources)
  add_library(${target} OBJECT ${sources})
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
  foreach(dir ${TARVIK_LAYERS})
    set(layer tarvik_${dir}${suffix})
    get_target_property(srcs ${layer} SOURCES)
    set(unit 0)
    set(count 0)
    foreach(src ${srcs})
      if(src IN_LIST sources)
        set_source_files_properties(${src} PROPERTIES UNITY_GROUP ${dir}${unit})
        math(EXPR count "${count} + 1")
        if(count EQUAL TARVIK_UNIT_SOURCES)
          math(EXPR unit "${unit} + 1")
          set(count 0)
        endif()
      endif()
    endforeach()
    target_include_directories(${target} PRIVATE $<TARGET_PROPERTY:${layer},INCLUDE_DIRECTORIES>)
    target_compile_definitions(${target} PRIVATE $<TARGET_PROPERTY:${layer},COMPILE_DEFINITIONS>)
    target_compile_options(${target} PRIVATE $<TARGET_PROPERTY:${layer},COMPILE_OPTIONS>)
  endforeach()
  target_compile_options(${target} PRIVATE ${TARVIK_PROGRAM_FLAGS} ${flags})
endfunction()

# SOURCES for both code paths: the object libraries PREFIX_baseline and PREFIX_bmi2.
function(tarvik_code_path_objects prefix suffix flags sources)
  tarvik_engine_objects(${prefix}_baseline "${suffix}" "${flags}" "${sources}")
  tarvik_engine_objects(${prefix}_bmi2 "${suffix}" "${flags};${TARVIK_BMI2_FLAGS}" "${sources}")
endfunction()

# What the layered libraries link from outside the project, looked up once all of CMakeLists.txt has run.
function(tarvik_link_externals program suffix)
  set(externals "")
  foreach(dir ${TARVIK_LAYERS})
    get_target_property(libs tarvik_${dir}${suffix} LINK_LIBRARIES)
    foreach(lib IN LISTS libs)
      if(lib AND NOT lib MATCHES "^tarvik_")
        list(APPEND externals ${lib})
      endif()
    endforeach()
  endforeach()
  target_link_libraries(${program} PRIVATE ${externals})
endfunction()

# The program NAME from the object library CONSOLE and both copies of the object libraries in SETS
# (tarvik_code_path_objects prefixes); LINK_FLAGS (a profile stage's) apply to linking.
function(tarvik_code_path_program name suffix link_flags console sets)
  set(baseline "")
  set(bmi2 "")
  set(bmi2_targets "")
  foreach(set ${sets})
    list(APPEND baseline $<TARGET_OBJECTS:${set}_baseline>)
    list(APPEND bmi2 $<TARGET_OBJECTS:${set}_bmi2>)
    list(APPEND bmi2_targets ${set}_bmi2)
  endforeach()
  set(object ${CMAKE_CURRENT_BINARY_DIR}/${name}_bmi2.o)
  # ELF keeps section groups through a partial link, and the final link would then keep one group of
  # each name for both copies: dissolve them here.
  set(partial -nostdlib -r)
  if(NOT WIN32)
    list(APPEND partial -Wl,--force-group-allocation)
  endif()
  # Where the copy's static initialisers go (shell/main.cpp runs them): ELF's linker marks the ends of
  # a section with a C name; PE's sorts the parts of a section named .x$part, so main.cpp marks them.
  if(WIN32)
    set(init ".tbmi2$m")
  else()
    set(init "tarvik_bmi2_init")
  endif()
  set(shell tarvik_shell${suffix})
  add_custom_command(OUTPUT ${object}
                     COMMAND ${CMAKE_CXX_COMPILER} $<TARGET_PROPERTY:${shell},LINK_OPTIONS> ${partial} -o ${object}
                             ${bmi2}
                     COMMAND ${CMAKE_COMMAND} -DNM=${CMAKE_NM} -DOBJCOPY=${CMAKE_OBJCOPY} -DOBJDUMP=${CMAKE_OBJDUMP}
                             -DOBJECT=${object} -DSUFFIX=_bmi2 -DINIT_SECTION=${init}
                             -P ${CMAKE_SOURCE_DIR}/cmake/codepaths/rename.cmake
                     DEPENDS ${bmi2_targets} ${bmi2} ${CMAKE_SOURCE_DIR}/cmake/codepaths/rename.cmake
                     COMMAND_EXPAND_LISTS VERBATIM)
  add_executable(${name} shell/main.cpp $<TARGET_OBJECTS:${console}> ${baseline} ${object})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  target_compile_definitions(${name} PRIVATE TARVIK_CODE_PATHS)
  target_compile_options(${name} PRIVATE $<TARGET_PROPERTY:${shell},COMPILE_OPTIONS> ${TARVIK_PROGRAM_FLAGS})
  target_link_options(${name} PRIVATE $<TARGET_PROPERTY:${shell},LINK_OPTIONS> ${link_flags}
                      ${TARVIK_PROGRAM_LINK_FLAGS})
  # A deferred call reads its arguments when it runs: put the values in now.
  cmake_language(EVAL CODE "cmake_language(DEFER DIRECTORY [[${CMAKE_SOURCE_DIR}]] CALL tarvik_link_externals [[${name}]] [[${suffix}]])")
endfunction()

# The program NAME as in 1 to 3 above.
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
                             -DUSE=${name}_profiled -DSTAMP=${stamp} -P ${CMAKE_SOURCE_DIR}/cmake/codepaths/train.cmake
                     DEPENDS ${train} ${CMAKE_SOURCE_DIR}/cmake/codepaths/train.cmake VERBATIM)
  add_custom_target(${name}_profile DEPENDS ${stamp})
  # Code the bench never reached is optimised as without feedback, not for size. GCC warns of every
  # function it inlined differently while training; the other builds of the sources report the warnings.
  tarvik_code_path_objects(${name}_profiled "${suffix}" "-fprofile-use;-fprofile-partial-training;-w" "${trained}")
  foreach(target ${name}_profiled_baseline ${name}_profiled_bmi2)
    add_dependencies(${target} ${name}_profile)
  endforeach()
  tarvik_code_path_program(${name} "${suffix}" "" ${name}_console "${name}_rest;${name}_profiled")
endfunction()
