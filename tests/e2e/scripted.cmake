# A scripted run checked from the outside: the command must end with 0 (so every `expect` of the script
# held), in the scene named, with the settings the run stored. Run with cmake -P and:
#   TARNVALE  the command        CONTENT  the content folder     WORK  a scratch folder (emptied first)
#   SCENE     the start scene    SCRIPT   the --script file      FRAMES  how many frames to run
#   END_SCENE the scene the run must end in
#   STORED    KEY=VALUE pairs, comma-separated, the --dump-settings lines must show (optional)
#   UNSET     keys, comma-separated, that must not be stored at all (optional)
cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")

execute_process(COMMAND ${TARNVALE} --headless --scene ${SCENE} --frames ${FRAMES} --script ${SCRIPT}
                        --content ${CONTENT} --data-dir ${WORK}/data --dump-settings
                RESULT_VARIABLE rc OUTPUT_VARIABLE printed ERROR_FILE ${WORK}/run.log)
file(READ ${WORK}/run.log log)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the run from ${SCENE} with ${SCRIPT} exited with ${rc}:\n${log}\n${printed}")
endif()
if(NOT printed MATCHES "ending in scene \"${END_SCENE}\"")
  message(FATAL_ERROR "the run did not end in ${END_SCENE}:\n${printed}\n${log}")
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
    message(FATAL_ERROR "${key} was not stored:\n${printed}")
  elseif(NOT CMAKE_MATCH_2 STREQUAL want)
    message(FATAL_ERROR "stored ${key} is \"${CMAKE_MATCH_2}\", not ${want}:\n${printed}")
  endif()
endforeach()
foreach(key IN LISTS UNSET)
  if(printed MATCHES "(^|\n)${key}\t")
    message(FATAL_ERROR "${key} was stored:\n${printed}")
  endif()
endforeach()
