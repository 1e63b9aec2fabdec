# pulvo_add_test(<name> SOURCES <files...> LIBS <targets...> [LABELS <labels...>] [SERIAL <gtest filter>])
# A GoogleTest executable whose cases CTest runs one by one. Cases matching SERIAL (a gtest filter, e.g.
# "Suite.CaseA:Suite.CaseB") run alone: they measure time on a wire and must not compete with the rest.
include(GoogleTest)

# Every test program gets the printers of Qt's values before its own code, so that a compared QString shows
# as its text in a failure message (common/testing/qt_printers.h; nothing in a test program without Qt).
set(PULVO_TEST_PRINTERS "${PROJECT_SOURCE_DIR}/common/testing/qt_printers.h")

function(pulvo_add_test name)
  cmake_parse_arguments(T "" "SERIAL" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  pulvo_defaults(${name})
  target_compile_options(${name} PRIVATE "SHELL:-include ${PULVO_TEST_PRINTERS}")
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main GTest::gmock Threads::Threads)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/tests")
  if(T_SERIAL)
    gtest_discover_tests(${name}
      DISCOVERY_MODE PRE_TEST
      TEST_FILTER "-${T_SERIAL}"
      WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}"
      PROPERTIES LABELS "${T_LABELS}" ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
    gtest_discover_tests(${name}
      DISCOVERY_MODE PRE_TEST
      TEST_FILTER "${T_SERIAL}"
      WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}"
      PROPERTIES LABELS "${T_LABELS}" ENVIRONMENT "QT_QPA_PLATFORM=offscreen" RUN_SERIAL TRUE)
  else()
    gtest_discover_tests(${name}
      DISCOVERY_MODE PRE_TEST
      WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}"
      PROPERTIES LABELS "${T_LABELS}" ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  endif()
endfunction()

# Real recordings from outside the project lie in the shared folder beside the checkout, never inside it.
# The tests that read them skip without them, except under CI=true, where a missing file fails them.
set(PULVO_REFERENCE_READINGS "${PROJECT_SOURCE_DIR}/../shared/reference/abpm-hypnos.csv")

# The fit tests show the programs' windows on a doctor's 1280x800 screen, which this file gives the
# offscreen platform (common/ui/tests/screen_fit_check.h).
set(PULVO_TEST_SCREEN_1280x800 "${PROJECT_SOURCE_DIR}/common/ui/tests/screen_1280x800.json")
