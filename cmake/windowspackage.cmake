# Makes tarvik-windows.zip, which a Windows user unzips into a folder of its own and plays from:
#   cmake -DEXES="<tarvik.exe>;<tarvik64.exe>" -DSTRIPS="<i686 strip>;<x86_64 strip>" -DBOOK=<book.bin>
#         -DSOURCE=<repository> -DWORK=<scratch folder> -DOUTPUT=<zip> -P windowspackage.cmake
# The programs lose their symbols and debug sections (a third of their size); the book is the one the
# host build of tarvik64 made; the texts get CR LF line ends, as Notepad wants them.
cmake_minimum_required(VERSION 3.20)

file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
foreach(exe strip IN ZIP_LISTS EXES STRIPS)
  get_filename_component(name ${exe} NAME)
  execute_process(COMMAND ${strip} -o ${WORK}/${name} ${exe} RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "could not strip ${exe}")
  endif()
endforeach()
file(COPY ${BOOK} DESTINATION ${WORK})

# What ships inside besides our own code: the book's source catalogue, the tablebase library and the
# compiler's runtime parts linked into the programs.
set(texts
    "${SOURCE}/docs/windows.txt|README.txt"
    "${SOURCE}/book/openings/COPYING.txt|NOTICE-opening-catalogue.txt"
    "${SOURCE}/docs/LICENSE.fathom|NOTICE-fathom.txt"
    "/usr/share/doc/mingw-w64-common/copyright|NOTICE-mingw-w64-runtime.txt"
    "/usr/share/doc/gcc-mingw-w64-base/copyright|NOTICE-gcc-runtime.txt")
foreach(pair ${texts})
  string(REPLACE "|" ";" pair "${pair}")
  list(GET pair 0 from)
  list(GET pair 1 to)
  if(NOT EXISTS ${from})
    message(FATAL_ERROR "missing ${from}")
  endif()
  file(READ ${from} text)
  string(REPLACE "\r\n" "\n" text "${text}")
  string(REPLACE "\n" "\r\n" text "${text}")
  file(WRITE ${WORK}/${to} "${text}")
endforeach()

file(GLOB contents RELATIVE ${WORK} ${WORK}/*)
list(SORT contents)
file(REMOVE ${OUTPUT})
execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf ${OUTPUT} --format=zip ${contents} WORKING_DIRECTORY ${WORK}
                RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "could not write ${OUTPUT}")
endif()
