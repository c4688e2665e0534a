# cmake -DNM=... -DOBJCOPY=... -DOBJDUMP=... -DOBJECT=file.o -DSUFFIX=_x -DINIT_SECTION=name -P rename.cmake
# Renames every global symbol that OBJECT defines to symbol + SUFFIX, and moves its static initialisers
# to INIT_SECTION, where the program runs them only once it has picked this copy (see ../codepaths.cmake):
# compiled for newer processors, they must not run on an old one.

# The lines that a binary tool prints about OBJECT.
function(tool_lines variable tool)
  execute_process(COMMAND ${tool} ${ARGN} ${OBJECT} OUTPUT_VARIABLE listing RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "${tool} failed on ${OBJECT}")
  endif()
  string(REGEX MATCHALL "[^\n]+" lines "${listing}")
  set(${variable} "${lines}" PARENT_SCOPE)
endfunction()

tool_lines(symbols ${NM} -g --defined-only)
set(map "")
foreach(line IN LISTS symbols)
  if(line MATCHES "^[0-9a-fA-F]* *[A-Za-z] (.+)$")
    string(APPEND map "${CMAKE_MATCH_1} ${CMAKE_MATCH_1}${SUFFIX}\n")
  endif()
endforeach()
file(WRITE ${OBJECT}.map "${map}")

tool_lines(sections ${OBJDUMP} -h)
set(moves "")
foreach(line IN LISTS sections)
  if(line MATCHES "^ *[0-9]+ (\\.(init_array|ctors)(\\.[0-9]+)?) ")
    list(APPEND moves --rename-section ${CMAKE_MATCH_1}=${INIT_SECTION})
  endif()
endforeach()

execute_process(COMMAND ${OBJCOPY} --redefine-syms=${OBJECT}.map ${moves} ${OBJECT} RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "${OBJCOPY} failed on ${OBJECT}")
endif()
