# A scripted run of the real command, checked from the outside: it must end with 0 (every "expect" of the
# script held), in the scene named, having visited the scenes named, with the settings the run stored. Run
# with cmake -P and:
#   TARNVALE  the command           CONTENT  the content folder    WORK  a scratch data folder (emptied first)
#   SCENE     the start scene       FRAMES   the most frames to run
#   SCRIPT    the --script file     END      the scene the run must end in
#   VISITED   the scenes visited, in order, as the summary lists them ("Menu, Survival") (optional)
#   RAN       the frames the run must have lasted (optional; a quit ends a run early)
#   STORED    KEY=VALUE pairs, comma-separated, the --dump-settings lines must show (optional)
#   UNSET     keys, comma-separated, that must not be stored at all (optional)
#   FALLBACK  optional: while the content holds no scene END, the run must instead end in FALLBACK, say that
#             END is unknown, and have visited only the scenes of VISITED before END. A step of the road
#             whose scene is still to come is checked as far as it goes, and in full once the scene is there.
cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")

set(end "${END}")
set(visited "${VISITED}")
set(missing FALSE)
if(DEFINED FALLBACK AND NOT EXISTS "${CONTENT}/scenes/${END}.json")
  set(missing TRUE)
  set(end "${FALLBACK}")
  string(REGEX REPLACE ", ${END}$" "" visited "${VISITED}")
endif()

execute_process(COMMAND ${TARNVALE} --headless --scene ${SCENE} --frames ${FRAMES} --script ${SCRIPT}
                        --content ${CONTENT} --data-dir ${WORK}/data --dump-settings
                RESULT_VARIABLE rc OUTPUT_VARIABLE printed ERROR_VARIABLE logged)
function(fail what)
  message(FATAL_ERROR "${what}\nprinted:\n${printed}\nlogged:\n${logged}")
endfunction()

if(NOT rc EQUAL 0)
  fail("the run from ${SCENE} with ${SCRIPT} exited with ${rc}")
endif()
if(NOT printed MATCHES "ran ([0-9]+) frames [^\n]* ending in scene \"([^\"]*)\"")
  fail("no line says how the run ended")
endif()
set(ran ${CMAKE_MATCH_1})
set(ended "${CMAKE_MATCH_2}")
if(NOT ended STREQUAL end)
  fail("the run ended in \"${ended}\", not \"${end}\"")
endif()
if(DEFINED RAN AND NOT ran EQUAL RAN)
  fail("the run lasted ${ran} frames, not ${RAN}")
endif()
if(DEFINED VISITED)
  string(FIND "${printed}" "scenes visited: ${visited}\n" at)
  if(at EQUAL -1)
    fail("the scenes visited were not ${visited}")
  endif()
endif()
if(missing)
  string(FIND "${logged}${printed}" "unknown scene \"${END}\"" at)
  if(at EQUAL -1)
    fail("the content has no scene ${END}, but the run did not say so")
  endif()
  message(STATUS "no scene ${END} in the content yet: checked up to its load")
endif()

# The --dump-settings lines read "KEY<tab>type<tab>value".
string(REPLACE "," ";" STORED "${STORED}")
string(REPLACE "," ";" UNSET "${UNSET}")
foreach(pair IN LISTS STORED)
  string(REPLACE "=" ";" kv "${pair}")
  list(GET kv 0 key)
  list(GET kv 1 want)
  string(REGEX MATCH "(^|\n)${key}\t[a-z]+\t([^\n]*)" found "${printed}")
  if(NOT found)
    fail("${key} was not stored")
  elseif(NOT CMAKE_MATCH_2 STREQUAL want)
    fail("stored ${key} is \"${CMAKE_MATCH_2}\", not ${want}")
  endif()
endforeach()
foreach(key IN LISTS UNSET)
  if(printed MATCHES "(^|\n)${key}\t")
    fail("${key} was stored")
  endif()
endforeach()
