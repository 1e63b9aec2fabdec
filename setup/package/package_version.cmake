# Writes the package's changelog with the version of this build in its entry: the project's version, then
# "+git", the number of commits up to the one built and that commit's short name ("0.1.0+git600.g7f01593"),
# so that every later commit gives a higher version and two builds of different commits differ; the
# entry's date is the commit's. The file is written only when it changes. Without the project's history
# (no git, or the sources not a checkout) the version is the project's alone, as the build then says.
#   cmake -DSOURCE_DIR=<sources> -DBASE_VERSION=<x.y.z> -DMAINTAINER=<Name <address>> -DCHANGELOG=<template>
#         -DOUTPUT=<changelog> -P package_version.cmake
cmake_minimum_required(VERSION 3.25)
find_package(Git QUIET)
set(version "${BASE_VERSION}")
set(date "")
if(GIT_FOUND)
  execute_process(COMMAND ${GIT_EXECUTABLE} -C ${SOURCE_DIR} log -1 --format=%h%n%cD
                  OUTPUT_VARIABLE head RESULT_VARIABLE head_result ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE)
  execute_process(COMMAND ${GIT_EXECUTABLE} -C ${SOURCE_DIR} rev-list --count HEAD
                  OUTPUT_VARIABLE count RESULT_VARIABLE count_result ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(head_result EQUAL 0 AND count_result EQUAL 0 AND count MATCHES "^[0-9]+$" AND head MATCHES "^([0-9a-f]+)\n(.+)$")
    set(version "${BASE_VERSION}+git${count}.g${CMAKE_MATCH_1}")
    set(date "${CMAKE_MATCH_2}")
  endif()
endif()
if(date STREQUAL "")
  message(WARNING "${SOURCE_DIR} is no git checkout: the package is version ${version}, as any other build without "
                  "the project's history")
  string(TIMESTAMP date "%a, %d %b %Y %H:%M:%S +0000" UTC)
endif()

file(READ "${CHANGELOG}" text)
string(REPLACE "@VERSION@" "${version}" text "${text}")
string(REPLACE "@MAINTAINER@" "${MAINTAINER}" text "${text}")
string(REPLACE "@DATE@" "${date}" text "${text}")
set(old "")
if(EXISTS "${OUTPUT}")
  file(READ "${OUTPUT}" old)
endif()
if(NOT old STREQUAL text)
  file(WRITE "${OUTPUT}" "${text}")
endif()
