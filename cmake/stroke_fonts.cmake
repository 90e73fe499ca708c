# Stroke fonts: the installed Hershey fonts (Debian hershey-fonts-data) are
# converted at build time into ${BREVIX_GENERATED_DIR}/stroke_fonts.cpp, which
# is compiled into brevix_platform. The generated file is not committed.
set(BREVIX_HERSHEY_DIR /usr/share/hershey-fonts CACHE PATH "Directory of the Hershey .jhf fonts")

# Table order: triplex, small, sans serif, gothic.
set(brevix_stroke_fonts
  triplex=${BREVIX_HERSHEY_DIR}/rowmant.jhf
  small=${BREVIX_HERSHEY_DIR}/rowmans.jhf
  sans_serif=${BREVIX_HERSHEY_DIR}/futural.jhf
  gothic=${BREVIX_HERSHEY_DIR}/gothiceng.jhf)

set(brevix_stroke_files "")
foreach(entry IN LISTS brevix_stroke_fonts)
  string(REGEX REPLACE "^[^=]*=" "" file ${entry})
  if(NOT EXISTS ${file})
    message(FATAL_ERROR "Hershey font ${file} is missing: install the Debian package hershey-fonts-data")
  endif()
  list(APPEND brevix_stroke_files ${file})
endforeach()

add_executable(hershey_convert ${CMAKE_SOURCE_DIR}/tools/hershey_convert.cpp)

add_custom_command(
  OUTPUT ${BREVIX_GENERATED_DIR}/stroke_fonts.cpp
  COMMAND hershey_convert ${BREVIX_GENERATED_DIR}/stroke_fonts.cpp ${brevix_stroke_fonts}
  DEPENDS hershey_convert ${brevix_stroke_files}
  COMMENT "Converting the Hershey stroke fonts"
  VERBATIM)

list(APPEND BREVIX_GENERATED_platform ${BREVIX_GENERATED_DIR}/stroke_fonts.cpp)
