# The character tables of the Intelligent Mail barcode, generated at build
# time by tools/imb_tables_gen.cpp into ${BREVIX_GENERATED_DIR} and compiled
# into brevix_barcode. The generated file is not committed.
add_executable(imb_tables_gen ${CMAKE_SOURCE_DIR}/tools/imb_tables_gen.cpp)

add_custom_command(
  OUTPUT ${BREVIX_GENERATED_DIR}/imb_character_tables.cpp
  COMMAND imb_tables_gen ${BREVIX_GENERATED_DIR}/imb_character_tables.cpp
  DEPENDS imb_tables_gen
  COMMENT "Generating the Intelligent Mail barcode character tables"
  VERBATIM)

list(APPEND BREVIX_GENERATED_barcode ${BREVIX_GENERATED_DIR}/imb_character_tables.cpp)
