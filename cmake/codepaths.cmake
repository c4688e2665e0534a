# One program, two code paths: the engine compiled for the baseline processor and once more for
# POPCNT, BMI1 and BMI2 (with PEXT sliders); shell/main.cpp picks one at start-up. The second copy is
# linked partially into one object whose defined symbols all get the suffix _bmi2, so that the two
# copies never share a function, not even an inline one that both compile.
set(TARVIK_BMI2_FLAGS -mpopcnt -mbmi -mbmi2)
set(TARVIK_LAYERS console board eval book search shell)
# Windows' own headers stay out of the folder's other sources.
file(GLOB windows_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/*/*_win.cpp)
set_source_files_properties(${windows_sources} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)

# An object library of the sources of the layered libraries tarvik_<folder><suffix>, with their flags,
# without waiting for them to be built. Each folder is compiled as one unit, which halves the work.
function(tarvik_engine_objects target suffix flags)
  add_library(${target} OBJECT)
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
  foreach(dir ${TARVIK_LAYERS})
    set(layer tarvik_${dir}${suffix})
    get_target_property(srcs ${layer} SOURCES)
    set_source_files_properties(${srcs} PROPERTIES UNITY_GROUP ${dir})
    target_sources(${target} PRIVATE ${srcs})
    target_include_directories(${target} PRIVATE $<TARGET_PROPERTY:${layer},INCLUDE_DIRECTORIES>)
    target_compile_definitions(${target} PRIVATE $<TARGET_PROPERTY:${layer},COMPILE_DEFINITIONS>)
    target_compile_options(${target} PRIVATE $<TARGET_PROPERTY:${layer},COMPILE_OPTIONS>)
  endforeach()
  target_compile_options(${target} PRIVATE ${flags})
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

# The program NAME from both copies; FLAGS (a profile stage's) apply to compiling and linking.
function(tarvik_code_path_program name suffix flags)
  set(link_flags "")
  if(NOT WIN32)
    # Position-dependent code reaches the tables without a detour through the instruction pointer, and
    # the 32-bit program keeps the register that would hold the global offset table.
    list(APPEND flags -fno-pie)
    set(link_flags -no-pie)
  endif()
  tarvik_engine_objects(${name}_baseline "${suffix}" "${flags}")
  tarvik_engine_objects(${name}_bmi2 "${suffix}" "${flags};${TARVIK_BMI2_FLAGS}")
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
                             $<TARGET_OBJECTS:${name}_bmi2>
                     COMMAND ${CMAKE_COMMAND} -DNM=${CMAKE_NM} -DOBJCOPY=${CMAKE_OBJCOPY} -DOBJDUMP=${CMAKE_OBJDUMP}
                             -DOBJECT=${object} -DSUFFIX=_bmi2 -DINIT_SECTION=${init}
                             -P ${CMAKE_SOURCE_DIR}/cmake/suffix.cmake
                     DEPENDS ${name}_bmi2 $<TARGET_OBJECTS:${name}_bmi2> ${CMAKE_SOURCE_DIR}/cmake/suffix.cmake
                     COMMAND_EXPAND_LISTS VERBATIM)
  add_executable(${name} shell/main.cpp $<TARGET_OBJECTS:${name}_baseline> ${object})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  target_compile_definitions(${name} PRIVATE TARVIK_CODE_PATHS)
  target_compile_options(${name} PRIVATE $<TARGET_PROPERTY:${shell},COMPILE_OPTIONS> ${flags})
  target_link_options(${name} PRIVATE $<TARGET_PROPERTY:${shell},LINK_OPTIONS> ${flags} ${link_flags})
  # A deferred call reads its arguments when it runs: put the values in now.
  cmake_language(EVAL CODE "cmake_language(DEFER DIRECTORY [[${CMAKE_SOURCE_DIR}]] CALL tarvik_link_externals [[${name}]] [[${suffix}]])")
endfunction()
