# One program, two code paths: the engine compiled for the baseline processor and once more for
# POPCNT, BMI1 and BMI2 (with PEXT sliders); shell/main.cpp picks one at start-up. The second copy is
# linked partially into one object whose defined symbols all get the suffix _bmi2, so that the two
# copies never share a function, not even an inline one that both compile; they share the console.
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
                             -P ${CMAKE_SOURCE_DIR}/cmake/suffix.cmake
                     DEPENDS ${bmi2_targets} ${bmi2} ${CMAKE_SOURCE_DIR}/cmake/suffix.cmake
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
