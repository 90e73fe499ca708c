# guide.cmake - the user guide's screenshots (docs/guide.md): the scripts in
# docs/guide/ run headless and their pictures are written beside them.
#   cmake --build build --target guide-screenshots
# tests/docs/ checks that the committed pictures are what the scripts make.
set(brevix_guide_dir ${CMAKE_SOURCE_DIR}/docs/guide)
add_custom_target(guide-screenshots
  COMMAND ${CMAKE_COMMAND} -DBREVIX=$<TARGET_FILE:brevix> -DDATA=${BREVIX_DATA_OUT}
          -DGUIDE=${brevix_guide_dir} -DOUT=${brevix_guide_dir}
          -DWORK=${CMAKE_BINARY_DIR}/guide-work -P ${brevix_guide_dir}/make_shots.cmake
  DEPENDS brevix
  COMMENT "Making the user guide's screenshots in docs/guide"
  VERBATIM)
foreach(dep IN LISTS BREVIX_DATA_TARGETS)
  add_dependencies(guide-screenshots ${dep})
endforeach()
if(TARGET docs_tests)
  target_compile_definitions(docs_tests PRIVATE BREVIX_CMAKE_COMMAND="${CMAKE_COMMAND}")
endif()

# Every option that brevix --help lists is in the README's table as well.
add_test(NAME readme_options
  COMMAND bash ${CMAKE_SOURCE_DIR}/tests/package/manual_options.sh $<TARGET_FILE:brevix>
          ${CMAKE_SOURCE_DIR}/README.md)
