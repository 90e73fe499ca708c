# barcode_font.cmake - the generator of the stored barcode font block, and
# the checks that the committed block in src/resources is what it makes.
#   ninja barcode_font_gen      the tool (codec compiled in from src/barcode/lzw.cpp)
#   ninja barcode_font_block    rewrites src/resources/barcode_font_block.{h,cpp}
#   ninja barcode_font_check    fails when the committed block is stale
# The check also runs as the test barcode_font_block_current.
#
# Run as a script (cmake -DGEN=... -DOUT=... -DSRC=... -P this file) it
# generates into OUT and compares with SRC.
if(CMAKE_SCRIPT_MODE_FILE)
  file(MAKE_DIRECTORY ${OUT})
  execute_process(COMMAND ${GEN} ${OUT} RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "barcode_font_gen failed: ${rc}")
  endif()
  foreach(name barcode_font_block.h barcode_font_block.cpp)
    execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${OUT}/${name} ${SRC}/${name}
                    RESULT_VARIABLE differs)
    if(differs)
      message(FATAL_ERROR "src/resources/${name} is stale: run 'ninja barcode_font_block' and commit it")
    endif()
  endforeach()
  return()
endif()

add_library(brevix_barcode_font_builder STATIC ${CMAKE_SOURCE_DIR}/tools/barcode_font_builder.cpp)
target_include_directories(brevix_barcode_font_builder PUBLIC ${CMAKE_SOURCE_DIR}/tools)

add_executable(barcode_font_gen
  ${CMAKE_SOURCE_DIR}/tools/barcode_font_gen.cpp
  ${CMAKE_SOURCE_DIR}/src/barcode/lzw.cpp)
target_include_directories(barcode_font_gen PRIVATE ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(barcode_font_gen PRIVATE brevix_barcode_font_builder)

set(_barcode_font_check_args
  -DGEN=$<TARGET_FILE:barcode_font_gen>
  -DOUT=${CMAKE_BINARY_DIR}/barcode_font_check
  -DSRC=${CMAKE_SOURCE_DIR}/src/resources
  -P ${CMAKE_CURRENT_LIST_FILE})
add_custom_target(barcode_font_check
  COMMAND ${CMAKE_COMMAND} ${_barcode_font_check_args}
  DEPENDS barcode_font_gen
  COMMENT "Checking the committed barcode font block")
add_custom_target(barcode_font_block
  COMMAND barcode_font_gen ${CMAKE_SOURCE_DIR}/src/resources
  DEPENDS barcode_font_gen
  COMMENT "Writing src/resources/barcode_font_block.{h,cpp}")

# The barcode tests rebuild the font to compare it with the expanded block;
# their target and enable_testing() come later in CMakeLists.txt.
function(_brevix_barcode_font_tests)
  if(TARGET barcode_tests)
    target_link_libraries(barcode_tests PRIVATE brevix_barcode_font_builder)
  endif()
  add_test(NAME barcode_font_block_current COMMAND ${CMAKE_COMMAND} ${_barcode_font_check_args})
endfunction()
cmake_language(DEFER CALL _brevix_barcode_font_tests)
