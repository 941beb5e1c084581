# The scene road walked by the automatic player from a first start, then again on the same store. Run with
# cmake -P and TARNVALE (the command), CONTENT (the content folder), WORK (a scratch folder, emptied first).
#   first start:  the consent screen, the tutorial, the hub and, through the blue door, the arena; the
#                 consent and the finished tutorial are stored
#   second start: the consent screen passes by itself, straight to the hub (no tutorial), then the arena
cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")

function(run name seconds)
  execute_process(COMMAND ${TARNVALE} --headless --autoplay --seconds ${seconds} --seed 7 --content ${CONTENT}
                          --data-dir ${WORK}/data --summary-json ${WORK}/${name}.json
                  RESULT_VARIABLE rc OUTPUT_VARIABLE printed ERROR_FILE ${WORK}/${name}.log)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "the ${name} run exited with ${rc}; its log is ${WORK}/${name}.log\n${printed}")
  endif()
  file(READ ${WORK}/${name}.json summary)
  set(summary "${summary}" PARENT_SCOPE)
endfunction()

# The first scenes visited must be exactly `expected` (a list).
function(expect_road name expected)
  string(JSON count LENGTH "${summary}" scenesVisited)
  list(LENGTH expected want)
  if(count LESS want)
    message(FATAL_ERROR "${name} run: visited fewer scenes than ${expected}:\n${summary}")
  endif()
  math(EXPR last "${want} - 1")
  foreach(i RANGE ${last})
    string(JSON scene GET "${summary}" scenesVisited ${i})
    list(GET expected ${i} wanted)
    if(NOT scene STREQUAL wanted)
      message(FATAL_ERROR "${name} run: scene ${i} is ${scene}, not ${wanted} (the road: ${expected}):\n${summary}")
    endif()
  endforeach()
endfunction()

function(expect_stored name key value)
  string(JSON got GET "${summary}" stored ${key})
  if(NOT got EQUAL value)
    message(FATAL_ERROR "${name} run: ${key} is stored as ${got}, not ${value}:\n${summary}")
  endif()
endfunction()

run(first 240)
expect_road(first "PrivacyPolicy;Tutorial;MainMenu;Survival")
expect_stored(first AGREED_START_POLICY 1)
expect_stored(first TUTORIAL_FINISHED 1)

run(second 60)
expect_road(second "PrivacyPolicy;MainMenu;Survival")
