# One case of the charts command-line tests (see tests/cli/charts.cmake).
# CLI, FIXTURE (folder to copy), WORK (scratch folder), EXPECTED_EXIT,
# EXPECTED (file or empty), STDERR_REGEX (or empty), ARGS ("|"-separated).
cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/folder)
file(COPY ${FIXTURE}/ DESTINATION ${WORK}/folder)
string(REPLACE "|" ";" args "${ARGS}")

# The copied folder, unless the case names its own.
if(NOT "--folder" IN_LIST args)
  list(APPEND args --folder ${WORK}/folder)
endif()
execute_process(COMMAND ${CLI} ${args}
  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)

if(NOT rc STREQUAL EXPECTED_EXIT)
  message(FATAL_ERROR "exit ${rc}, expected ${EXPECTED_EXIT}\nstdout:\n${out}\nstderr:\n${err}")
endif()
if(EXPECTED)
  file(READ ${EXPECTED} want)
  if(NOT out STREQUAL want)
    message(FATAL_ERROR "output differs from ${EXPECTED}\n--- got:\n${out}\n--- expected:\n${want}")
  endif()
  if(NOT err STREQUAL "")
    message(FATAL_ERROR "unexpected error output:\n${err}")
  endif()
endif()
if(STDERR_REGEX AND NOT err MATCHES "${STDERR_REGEX}")
  message(FATAL_ERROR "error output does not match '${STDERR_REGEX}':\n${err}")
endif()

# The command writes nothing: the folder holds the same files, byte for byte.
file(GLOB_RECURSE before RELATIVE ${FIXTURE} ${FIXTURE}/*)
file(GLOB_RECURSE after RELATIVE ${WORK}/folder ${WORK}/folder/*)
list(SORT before)
list(SORT after)
if(NOT before STREQUAL after)
  message(FATAL_ERROR "the folder changed: before '${before}', after '${after}'")
endif()
foreach(name ${before})
  file(SHA256 ${FIXTURE}/${name} want_hash)
  file(SHA256 ${WORK}/folder/${name} got_hash)
  if(NOT want_hash STREQUAL got_hash)
    message(FATAL_ERROR "${name} was changed")
  endif()
endforeach()
