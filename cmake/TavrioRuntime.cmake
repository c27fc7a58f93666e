# Helpers that lay out the run-time tree beside the program (build tree and install).

# tavrio_runtime_dir(<folder>): copy <source>/<folder> to <app dir>/<folder> on
# every build and install it beside the program.
function(tavrio_runtime_dir folder)
  string(REPLACE "/" "_" target_suffix ${folder})
  add_custom_target(runtime_${target_suffix} ALL
    COMMAND ${CMAKE_COMMAND} -E copy_directory
            ${CMAKE_SOURCE_DIR}/${folder} ${TAVRIO_APP_DIR}/${folder}
    COMMENT "Copying ${folder} beside the program"
    VERBATIM)
  add_dependencies(tavrio_runtime runtime_${target_suffix})
  install(DIRECTORY ${CMAKE_SOURCE_DIR}/${folder}/ DESTINATION ${TAVRIO_INSTALL_DIR}/${folder})
endfunction()

# tavrio_runtime_file(<file>): the same for one file of the source tree.
function(tavrio_runtime_file file)
  get_filename_component(name ${file} NAME)
  configure_file(${CMAKE_SOURCE_DIR}/${file} ${TAVRIO_APP_DIR}/${name} COPYONLY)
  install(FILES ${CMAKE_SOURCE_DIR}/${file} DESTINATION ${TAVRIO_INSTALL_DIR})
endfunction()
