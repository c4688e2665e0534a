# Builds the shipped book.bin from the opening catalogue with the engine's own import:
#   cmake -DENGINE=<tarvik64> -DCATALOGUE=<this folder> -DOUTPUT=<book.bin> -DWORK=<scratch folder> -P makebook.cmake
# Every named line is one game, so a move's weight is the number of named lines through it: main
# lines, rich in named variations, come far more often than sidelines named once. Traps and lines
# that end in mate are left out, as they end with one side's blunder.
cmake_minimum_required(VERSION 3.20)
set(PLIES 20)  # ten moves a side: 96% of the catalogue's lines are complete within them

file(MAKE_DIRECTORY ${WORK})
file(GLOB tables ${CATALOGUE}/*.tsv)
list(SORT tables)
set(games "")
set(lines 0)
foreach(table ${tables})
  file(STRINGS ${table} rows ENCODING UTF-8)
  foreach(row ${rows})
    if(NOT row MATCHES "^([^\t]*)\t([^\t]*)\t([^\t]*)$" OR CMAKE_MATCH_1 STREQUAL "eco")
      continue()
    endif()
    set(eco "${CMAKE_MATCH_1}")
    set(name "${CMAKE_MATCH_2}")
    set(moves "${CMAKE_MATCH_3}")
    if(name MATCHES "Trap" OR moves MATCHES "#$")
      continue()
    endif()
    string(APPEND games "[ECO \"${eco}\"]\n[Opening \"${name}\"]\n\n${moves} *\n\n")
    math(EXPR lines "${lines} + 1")
  endforeach()
endforeach()
file(WRITE ${WORK}/openings.pgn "${games}")
file(WRITE ${WORK}/commands.txt "book clean\nbook import openings.pgn ${PLIES}\nbook save ${OUTPUT}\nquit\n")

file(REMOVE ${OUTPUT})  # a save that fails in silence must not leave the last build's book looking new
execute_process(COMMAND ${ENGINE} INPUT_FILE ${WORK}/commands.txt WORKING_DIRECTORY ${WORK}
                OUTPUT_VARIABLE output RESULT_VARIABLE result)
if(NOT result EQUAL 0 OR NOT EXISTS ${OUTPUT})
  message(FATAL_ERROR "the engine did not write ${OUTPUT}:\n${output}")
endif()
string(REGEX MATCH "Games: [0-9]+, nodes: [0-9]+\n" summary "${output}")
message(STATUS "book.bin from ${lines} named lines: ${summary}")
