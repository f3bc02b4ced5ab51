# quorvel_add_module(NAME Fenlowa EXPORTS GetBillInts LIBS lib1 ...
#                    [SOURCES a.cpp a.h ...] [EXPORT_SOURCES export.cpp]
#                    [TESTS test-a.cpp ...] [TEST_LIBS lib ...] [TEST_NEEDS target ...])
# Makes a module in three parts:
#   <NAME>Core  static library with everything the module does; its tests link it;
#   <NAME>      the module library <program folder>/lib<NAME>.so: only the export sources on top of the
#               core, every symbol hidden except the extern "C" exports;
#   tests       <name>_tests from TESTS (linking the core), and <name>_exports, which checks that the
#               library shows nothing but EXPORTS.
# Left out, EXPORT_SOURCES is <NAME>Export.cpp, SOURCES every other .cpp and .h of the folder and
# TESTS every tests/test-*.cpp with the headers beside them. The tests are built after the module
# library and the TEST_NEEDS targets (other modules they load), which land beside them.
function(quorvel_add_module)
  cmake_parse_arguments(M "" "NAME" "SOURCES;EXPORT_SOURCES;EXPORTS;LIBS;TESTS;TEST_LIBS;TEST_NEEDS" ${ARGN})
  if(NOT M_EXPORT_SOURCES)
    set(M_EXPORT_SOURCES ${M_NAME}Export.cpp)
  endif()
  if(NOT M_SOURCES)
    file(GLOB M_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
    foreach(export_source IN LISTS M_EXPORT_SOURCES)
      list(REMOVE_ITEM M_SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/${export_source})
    endforeach()
  endif()
  if(NOT M_TESTS)
    file(GLOB M_TESTS CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/test-*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.h)
  endif()

  set(core ${M_NAME}Core)
  add_library(${core} STATIC ${M_SOURCES})
  target_include_directories(${core} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${core} PUBLIC qvInterfaces ${M_LIBS})
  set_target_properties(${core} PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)

  add_library(${M_NAME} SHARED ${M_EXPORT_SOURCES})
  target_link_libraries(${M_NAME} PRIVATE ${core})
  set_target_properties(${M_NAME} PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  # What comes from static libraries (the core, the runtime) stays inside the module.
  target_link_options(${M_NAME} PRIVATE "LINKER:--exclude-libs,ALL")
  # Test programs live in <build>/tests and, like every program, load modules only from their own
  # folder: a copy goes there.
  add_custom_command(TARGET ${M_NAME} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/tests
    COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:${M_NAME}> ${CMAKE_BINARY_DIR}/tests/)

  if(M_TESTS)
    string(TOLOWER ${M_NAME} stem)
    quorvel_add_test(NAME ${stem}_tests SOURCES ${M_TESTS} LIBS ${core} ${M_TEST_LIBS})
    add_dependencies(${stem}_tests ${M_NAME} ${M_TEST_NEEDS})
    add_test(NAME ${stem}_exports COMMAND ${CMAKE_COMMAND}
      -DLIBRARY=$<TARGET_FILE:${M_NAME}> "-DEXPORTS=${M_EXPORTS}"
      -P ${PROJECT_SOURCE_DIR}/cmake/QuorvelCheckExports.cmake)
  endif()
endfunction()
