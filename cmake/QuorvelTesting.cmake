# quorvel_add_test(NAME name SOURCES a.cpp b.cpp LIBS lib1 lib2)
# One test program per component suite, run by ctest as one test. Each program gets its own fresh
# account set (see tests/support), so suites run side by side. A program's golden files live in
# the folder golden/ beside its first source (tests/support/qvGolden.h).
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
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QUORVEL_HOME=${CMAKE_BINARY_DIR}/test-home/${T_NAME}"
    TIMEOUT 600)
endfunction()
