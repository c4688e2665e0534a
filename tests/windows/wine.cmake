# The Windows programs (cross-built by the top level) under wine: the end-to-end tests drive each through
# a wrapper in build/wine/ (the relay's Windows pipes, or wine's console at a terminal). Left out: the tests
# at a terminal that compare the screen exactly (suite Console, tests named Console...), as wine redraws it
# with escape sequences of its own and a Windows console ends input with Ctrl+Z, not Ctrl+D. AnyConsole runs.
set(WINE_PREFIX ${CMAKE_BINARY_DIR}/wineprefix)
# The first start of a prefix takes a while: once, before the rest, and without .NET and HTML engines.
# Its server and wine's own services then stay up until the tests end, started here with no test's
# output: a service inherits the files of the program that starts it, and held an early test's output
# open for minutes on a busy two-core machine. No program then waits for a server to start (2 s each).
add_test(NAME wine.Prefix COMMAND sh -c "wineboot -i && wineserver -w && wineserver -p >/dev/null 2>&1 </dev/null && wineboot >/dev/null 2>&1 </dev/null")
set_tests_properties(wine.Prefix PROPERTIES FIXTURES_SETUP wine TIMEOUT 300
                     ENVIRONMENT "WINEPREFIX=${WINE_PREFIX};WINEDEBUG=-all;WINEDLLOVERRIDES=mscoree,mshtml=")
add_test(NAME wine.PrefixServerEnds COMMAND wineserver -k)
set_tests_properties(wine.PrefixServerEnds PROPERTIES FIXTURES_CLEANUP wine ENVIRONMENT "WINEPREFIX=${WINE_PREFIX}")
# The shipped book beside the wrappers, as beside the Linux programs; the Windows builds cannot make it.
add_custom_target(wine_book COMMAND ${CMAKE_COMMAND} -E copy_if_different ${CMAKE_BINARY_DIR}/book.bin
                                    ${CMAKE_BINARY_DIR}/wine/book.bin)
add_dependencies(wine_book tarvik64)
add_dependencies(e2e_tests wine_book)
foreach(program arch IN ZIP_LISTS WINDOWS_PROGRAMS WINDOWS_ARCHS)
  set(PROGRAM ${program})
  set(build ${CMAKE_BINARY_DIR}/windows-${arch})
  set(EXE ${build}/${program}.exe)
  set(RELAY ${build}/tests/windows/relay.exe)
  configure_file(${CMAKE_CURRENT_SOURCE_DIR}/windows/wine_program.sh.in ${CMAKE_BINARY_DIR}/wine/${program} @ONLY
                 FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  add_dependencies(e2e_tests windows-${arch})
  # The threaded searches get the processors of four tests, as on Linux: beside other wine tests on two
  # processors, 128 threads missed their clock. They show the library their tables without a folder of links.
  set(filters "-Console.*:*.Console*:Threads.*:Tablebase.FoldersOfKilledEnginesAreRemoved" "Threads.*")
  set(processors 1 4)
  foreach(filter count IN ZIP_LISTS filters processors)
    gtest_discover_tests(e2e_tests TEST_PREFIX "${program}.exe." TEST_FILTER ${filter}
                         WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/e2e DISCOVERY_TIMEOUT 60
                         PROPERTIES TIMEOUT 600 FIXTURES_REQUIRED wine PROCESSORS ${count}
                                    ENVIRONMENT "TARVIK_PROGRAM=${CMAKE_BINARY_DIR}/wine/${program}"
                                    ENVIRONMENT_MODIFICATION "TARVIK_LINE_END=set:crlf")
  endforeach()
  # In a console window of grey on blue, at a terminal that wine makes the console (script gives one).
  add_test(NAME ${program}.exe.Console.KeepsTheWindowColours
           COMMAND script -qec "wine ${build}/tests/windows/colours.exe ${EXE}" /dev/null)
  set_tests_properties(${program}.exe.Console.KeepsTheWindowColours PROPERTIES TIMEOUT 120 FIXTURES_REQUIRED wine
                       ENVIRONMENT "WINEPREFIX=${WINE_PREFIX};WINEDEBUG=-all")
  # A name beyond ASCII typed at that console: read as typed, saved under it, shown as typed. Each
  # program in a folder of its own, or one test's clean-up takes the other's file.
  file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/wine/names-${program})
  add_test(NAME ${program}.exe.Console.NamesBeyondAscii
           COMMAND script -qec "wine ${build}/tests/windows/colours.exe ${EXE} names" /dev/null
           WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/wine/names-${program})
  set_tests_properties(${program}.exe.Console.NamesBeyondAscii PROPERTIES TIMEOUT 120 FIXTURES_REQUIRED wine
                       ENVIRONMENT "WINEPREFIX=${WINE_PREFIX};WINEDEBUG=-all")
  add_test(NAME ${program}.exe.CodePaths.TablePrefetchesKept
           COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/e2e/table_prefetch.sh ${arch}-w64-mingw32-objdump ${EXE})
endforeach()

# A short match under wine on the 64-bit program (the Linux one runs on the 32-bit program). One game at a
# time, one program thinking: like the Linux one it runs beside other tests, and starts among the first.
add_test(NAME tarvik64.exe.Match.ShortAgainstPeers
         COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/match/short_match.sh ${CMAKE_BINARY_DIR}/wine/tarvik64)
set_tests_properties(tarvik64.exe.Match.ShortAgainstPeers PROPERTIES TIMEOUT 900 SKIP_RETURN_CODE 77 PROCESSORS 1
                     COST 100 FIXTURES_REQUIRED wine)

# The package a Windows user unzips, played from an empty folder with both programs, book included.
find_program(MINGW_OBJDUMP x86_64-w64-mingw32-objdump REQUIRED)
add_dependencies(e2e_tests windows_package)
add_test(NAME wine.Package.PlaysFromAnEmptyFolder
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/windows/package_test.sh ${WINDOWS_PACKAGE}
                 ${CMAKE_BINARY_DIR}/windows-x86_64/tests/windows/relay.exe ${MINGW_OBJDUMP})
set_tests_properties(wine.Package.PlaysFromAnEmptyFolder PROPERTIES TIMEOUT 120 FIXTURES_REQUIRED wine
                     ENVIRONMENT "WINEPREFIX=${WINE_PREFIX};WINEDEBUG=-all")
