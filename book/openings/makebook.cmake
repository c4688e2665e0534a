# Builds the shipped book.bin with the engine's own import from the games that cataloguepgn.cmake wrote
# while the programs were compiled:
#   cmake -DENGINE=<tarvik64> -DOUTPUT=<book.bin> -DWORK=<cataloguepgn.cmake's folder> -P makebook.cmake
cmake_minimum_required(VERSION 3.20)
set(PLIES 20)  # ten moves a side: 96% of the catalogue's lines are complete within them

file(WRITE ${WORK}/commands.txt "book clean\nbook import openings.pgn ${PLIES}\nbook save ${OUTPUT}\nquit\n")

file(REMOVE ${OUTPUT})  # a save that fails in silence must not leave the last build's book looking new
execute_process(COMMAND ${ENGINE} INPUT_FILE ${WORK}/commands.txt WORKING_DIRECTORY ${WORK}
                OUTPUT_VARIABLE output RESULT_VARIABLE result)
if(NOT result EQUAL 0 OR NOT EXISTS ${OUTPUT})
  message(FATAL_ERROR "the engine did not write ${OUTPUT}:\n${output}")
endif()
string(REGEX MATCH "Games: [0-9]+, nodes: [0-9]+\n" summary "${output}")
message(STATUS "book.bin from the catalogue's named lines: ${summary}")
