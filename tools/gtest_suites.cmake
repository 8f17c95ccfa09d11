# Writes the CTest entries of a test program, one per test suite, each run
# in one process with --gtest_filter=<suite>.*; the tests whose names match
# SEPARATE (the numbering races, which the test command runs on their own)
# keep an entry each.
#   cmake -D BINARY=<program> -D OUTPUT=<file> -D WORKDIR=<dir>
#         -D SEPARATE=<regex> -D PREFIX=<name prefix> -P gtest_suites.cmake
# Under the sanitizers a process start costs a good part of a second (the
# checks' records are registered one by one), and most suites hold several
# tests: a process per suite spares most of the suite's starts. A suite's
# cost is its number of tests, so that on a first run (no times measured
# yet) the long suites start first rather than last.
execute_process(COMMAND ${BINARY} --gtest_list_tests
                WORKING_DIRECTORY ${WORKDIR}
                OUTPUT_VARIABLE listing RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${BINARY} --gtest_list_tests failed (${rc})")
endif()
# Names hold no semicolon; the comments of parameterised tests may.
string(REPLACE ";" "," listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")

set(out "")
set(suite "")
set(kept 0)
set(excluded "")

macro(close_suite)
  if(NOT suite STREQUAL "" AND kept GREATER 0)
    set(filter "${suite}*")
    string(REGEX REPLACE "\\.$" "" shown "${PREFIX}${suite}")
    if(NOT excluded STREQUAL "")
      string(APPEND filter "-${excluded}")
    endif()
    string(APPEND out "add_test([==[${shown}]==] [==[${BINARY}]==] [==[--gtest_filter=${filter}]==])\n"
                      "set_tests_properties([==[${shown}]==] PROPERTIES WORKING_DIRECTORY [==[${WORKDIR}]==] TIMEOUT 1500 COST ${kept})\n")
  endif()
  set(kept 0)
  set(excluded "")
endmacro()

foreach(line IN LISTS lines)
  string(REGEX REPLACE "#.*" "" line "${line}")
  string(STRIP "${line}" name)
  if(name STREQUAL "")
    continue()
  endif()
  if(NOT line MATCHES "^ ")
    close_suite()
    set(suite "${name}")
  elseif(name MATCHES "${SEPARATE}")
    string(APPEND out "add_test([==[${suite}${name}]==] [==[${BINARY}]==] [==[--gtest_filter=${suite}${name}]==])\n"
                      "set_tests_properties([==[${suite}${name}]==] PROPERTIES WORKING_DIRECTORY [==[${WORKDIR}]==])\n")
    if(NOT excluded STREQUAL "")
      string(APPEND excluded ":")
    endif()
    string(APPEND excluded "${suite}${name}")
  else()
    math(EXPR kept "${kept} + 1")
  endif()
endforeach()
close_suite()
file(WRITE ${OUTPUT} "${out}")
