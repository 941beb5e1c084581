# Installs the build into a scratch prefix, moves the prefix and runs the moved copy from another working
# folder: it must find its installed content, and, with that content gone, exit 1 naming where it looked.
# Run with cmake -P and BUILD (the build folder) and WORK (a scratch folder, emptied first).
cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/elsewhere")

execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${WORK}/prefix
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install exited with ${rc}:\n${out}")
endif()
file(RENAME ${WORK}/prefix ${WORK}/moved)

set(tarnvale ${WORK}/moved/bin/tarnvale)
execute_process(COMMAND ${tarnvale} --headless --frames 10 --data-dir ${WORK}/data
                WORKING_DIRECTORY ${WORK}/elsewhere RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0 OR NOT out MATCHES "ran 10 frames")
  message(FATAL_ERROR "the moved install exited with ${rc}:\n${out}")
endif()

file(REMOVE_RECURSE ${WORK}/moved/share/tarnvale/content)
execute_process(COMMAND ${tarnvale} --headless --frames 10 --data-dir ${WORK}/data
                WORKING_DIRECTORY ${WORK}/elsewhere RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 1 OR NOT out MATCHES "moved/share/tarnvale/content" OR NOT out MATCHES "moved/bin/content")
  message(FATAL_ERROR "without its content the install should exit 1 naming where it looked; it exited ${rc}:\n${out}")
endif()
file(REMOVE_RECURSE "${WORK}")
