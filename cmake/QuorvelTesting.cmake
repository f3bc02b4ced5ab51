# quorvel_add_test(NAME name SOURCES a.cpp b.cpp LIBS lib1 lib2)
# One test program per component suite, run by ctest as one test. Each program gets its own fresh
# account set and, for each run, its own program folder under <build>/test-home (see
# tests/support/qvTestMain.cpp), so suites run side by side and in any order. A program's golden
# files live in the folder golden/ beside its first source (tests/support/qvGolden.h).
function(quorvel_add_test)
  cmake_parse_arguments(T "" "NAME" "SOURCES;LIBS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  set_target_properties(${T_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_link_libraries(${T_NAME} PRIVATE qvTestSupport ${T_LIBS} GTest::gtest Qt6::Test)
  list(GET T_SOURCES 0 first)
  get_filename_component(golden ${first} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  get_filename_component(golden ${golden} DIRECTORY)
  if(IS_DIRECTORY ${golden}/golden)
    target_compile_definitions(${T_NAME} PRIVATE QUORVEL_GOLDEN_DIR="${golden}/golden")
  endif()
  add_test(NAME ${T_NAME} COMMAND ${T_NAME})
  set_tests_properties(${T_NAME} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QUORVEL_TEST_HOMES=${CMAKE_BINARY_DIR}/test-home"
    TIMEOUT 600)
endfunction()

# quorvel_add_tests_per_file(PREFIX updatedata LIBS lib1 ... [PATTERN tests/test-cost*.cpp])
# One test program per file matching PATTERN (test-*.cpp of the current folder unless given), so
# suites run side by side on their own account sets; test-cost-run.cpp becomes <PREFIX>_cost_run.
# QUORVEL_TESTS_ADDED names the programs made, for settings of the caller's own.
function(quorvel_add_tests_per_file)
  cmake_parse_arguments(T "" "PREFIX;PATTERN" "LIBS" ${ARGN})
  if(NOT T_PATTERN)
    set(T_PATTERN test-*.cpp)
  endif()
  file(GLOB test_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${T_PATTERN})
  set(added "")
  foreach(test_source IN LISTS test_sources)
    get_filename_component(stem ${test_source} NAME_WE)
    string(REGEX REPLACE "^test-" "${T_PREFIX}_" test_name ${stem})
    string(REPLACE "-" "_" test_name ${test_name})
    quorvel_add_test(NAME ${test_name} SOURCES ${test_source} LIBS ${T_LIBS})
    list(APPEND added ${test_name})
  endforeach()
  set(QUORVEL_TESTS_ADDED ${added} PARENT_SCOPE)
endfunction()
