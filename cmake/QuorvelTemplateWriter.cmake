# quorvel_add_template_writer(NAME qvMakeReports SOURCES a.cpp LIBS lib ... FOLDER Reports
#                             STAMP .generated TARGET qvReportTemplates COMMENT "Writing ...")
# A build-time program <build>/tools/<NAME> that writes default report templates into the folder
# it is given, <program folder>/<FOLDER>, and the target TARGET (part of every build) that runs it
# when the program changed or its stamp is missing. The stamp lives among the templates, so a
# removed folder is written again.
function(quorvel_add_template_writer)
  cmake_parse_arguments(W "" "NAME;FOLDER;STAMP;TARGET;COMMENT" "SOURCES;LIBS" ${ARGN})
  add_executable(${W_NAME} ${W_SOURCES})
  set_target_properties(${W_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)
  target_link_libraries(${W_NAME} PRIVATE ${W_LIBS})
  set(stamp ${QUORVEL_BIN_DIR}/${W_FOLDER}/${W_STAMP})
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${W_NAME} ${QUORVEL_BIN_DIR}/${W_FOLDER}
    COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
    DEPENDS ${W_NAME}
    COMMENT "${W_COMMENT}")
  add_custom_target(${W_TARGET} ALL DEPENDS ${stamp})
endfunction()
