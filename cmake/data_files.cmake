# The data files that lie beside the program: copied into the build tree, so
# that a build runs as a portable copy, and installed to share/brevix.
file(GLOB brevix_data_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/*)
set(brevix_data_outputs "")
foreach(src IN LISTS brevix_data_files)
  get_filename_component(name ${src} NAME)
  add_custom_command(OUTPUT ${BREVIX_DATA_OUT}/${name}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${src} ${BREVIX_DATA_OUT}/${name}
    DEPENDS ${src} VERBATIM)
  list(APPEND brevix_data_outputs ${BREVIX_DATA_OUT}/${name})
endforeach()
add_custom_target(data_files ALL DEPENDS ${brevix_data_outputs})
list(APPEND BREVIX_DATA_TARGETS data_files)
install(FILES ${brevix_data_files} DESTINATION share/brevix)
