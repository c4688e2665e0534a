# Writes the opening catalogue as the games that makebook.cmake imports into the shipped book.bin:
#   cmake -DCATALOGUE=<this folder> -DWORK=<scratch folder> -P cataloguepgn.cmake
# Every named line is one game, so a move's weight is the number of named lines through it: main
# lines, rich in named variations, come far more often than sidelines named once. Traps and lines
# that end in mate are left out, as they end with one side's blunder.
cmake_minimum_required(VERSION 3.20)

file(MAKE_DIRECTORY ${WORK})
file(GLOB tables ${CATALOGUE}/*.tsv)
list(SORT tables)
set(games "")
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
  endforeach()
endforeach()
file(WRITE ${WORK}/openings.pgn "${games}")
