# cmake -DPROGRAM=... [-DRUNNER=wine -DWINE_PREFIX=...] -DOBJECTS=<CMakeFiles> -DTRAIN=<target> -DUSE=<target>
#       -DSTAMP=... -P train.cmake
# Step 3 of ../codepaths.cmake: runs the instrumented program's quick bench on both code paths, at once
# on Linux (one after the other under wine, which may be making its prefix), then hands each object's
# profile to the object of the same source in the optimised program (CMakeFiles/TRAIN*.dir ->
# CMakeFiles/USE*.dir).
set(TRAINING_DEPTH 8)
file(GLOB_RECURSE old ${OBJECTS}/${TRAIN}*.dir/*.gcda)
if(old)
  file(REMOVE ${old})
endif()
set(run "TARVIK_BASELINE=0 ${RUNNER} '${PROGRAM}' bench ${TRAINING_DEPTH} >'${STAMP}.0' 2>&1")
set(baseline "TARVIK_BASELINE=1 ${RUNNER} '${PROGRAM}' bench ${TRAINING_DEPTH} >'${STAMP}.1' 2>&1")
set(environment "")
if(RUNNER)
  # A prefix of the build's own, without the .NET and HTML engines that a new one would offer to fetch
  set(environment WINEPREFIX=${WINE_PREFIX} WINEDEBUG=-all "WINEDLLOVERRIDES=mscoree,mshtml=")
  set(script "${run} && ${baseline}")
else()
  set(script "${run} & first=$!; ${baseline}; second=$?; wait $first && exit $second")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E env ${environment} sh -c "${script}" RESULT_VARIABLE failed)
foreach(path 0 1)
  file(READ ${STAMP}.${path} output)
  if(failed OR NOT output MATCHES "signature: [0-9]+")
    message(FATAL_ERROR "the training bench failed (${failed}): ${output}")
  endif()
  string(REGEX MATCH "code path: [^\r\n]*" line "${output}")
  message(STATUS "profile trained on ${line}")
endforeach()
file(GLOB_RECURSE profiles RELATIVE ${OBJECTS} ${OBJECTS}/${TRAIN}*.dir/*.gcda)
foreach(profile IN LISTS profiles)
  string(REGEX REPLACE "^${TRAIN}" "${USE}" target ${profile})
  configure_file(${OBJECTS}/${profile} ${OBJECTS}/${target} COPYONLY)
endforeach()
file(TOUCH ${STAMP})
