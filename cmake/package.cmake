# package.cmake - the program's version header, the desktop entry, icons,
# manual pages and copyright file and where they are installed, and the
# Debian package that CPack makes of the installed tree:
#   cmake --build build && cpack -G DEB --config build/CPackConfig.cmake
# Included at the end of CMakeLists.txt, after the program's own install rules.

# [SECTION] version ------------------------------------------------------------

# The one version string, from project(VERSION); written only when it changes,
# so that a reconfigure does not rebuild the files that show it.
file(CONFIGURE OUTPUT ${BREVIX_GENERATED_DIR}/brevix_version.h
  CONTENT "// brevix_version.h - generated from project(VERSION) in CMakeLists.txt.
#pragma once
#define BREVIX_VERSION \"@PROJECT_VERSION@\"
" @ONLY)

# [SECTION] desktop entry, icons, manual pages ---------------------------------

set(brevix_desktop_dir ${CMAKE_SOURCE_DIR}/desktop)
set(brevix_package_out ${CMAKE_BINARY_DIR}/package)
file(MAKE_DIRECTORY ${brevix_package_out})

find_program(BREVIX_RSVG_CONVERT rsvg-convert)
if(NOT BREVIX_RSVG_CONVERT)
  message(FATAL_ERROR "rsvg-convert is missing: install the Debian package librsvg2-bin")
endif()
find_program(BREVIX_GZIP gzip REQUIRED)

# The PNG sizes of the icon; the SVG itself is the scalable one.
set(brevix_icon_sizes 48 256)
set(brevix_package_outputs "")
foreach(size IN LISTS brevix_icon_sizes)
  set(png ${brevix_package_out}/icons/${size}x${size}/brevix.png)
  add_custom_command(OUTPUT ${png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${brevix_package_out}/icons/${size}x${size}
    COMMAND ${BREVIX_RSVG_CONVERT} -w ${size} -h ${size} -o ${png} ${brevix_desktop_dir}/brevix.svg
    DEPENDS ${brevix_desktop_dir}/brevix.svg
    COMMENT "Drawing the ${size} pixel icon"
    VERBATIM)
  list(APPEND brevix_package_outputs ${png})
  install(FILES ${png} DESTINATION share/icons/hicolor/${size}x${size}/apps)
endforeach()
install(FILES ${brevix_desktop_dir}/brevix.svg DESTINATION share/icons/hicolor/scalable/apps)
install(FILES ${brevix_desktop_dir}/brevix.desktop DESTINATION share/applications)

# Manual pages and the changelog go out compressed at the highest level and
# without a time stamp in the gzip header, as Debian wants them (a package
# version without a Debian revision keeps its changelog as changelog.gz).
# source in desktop/ | compressed file in the build | install folder
set(brevix_compressed_files
  "brevix.1|man/brevix.1.gz|share/man/man1"                      # the program
  "softfont_builder.1|man/softfont_builder.1.gz|share/man/man1"  # the soft font builder
  "changelog|doc/changelog.gz|share/doc/brevix")                 # release notes
foreach(entry IN LISTS brevix_compressed_files)
  string(REPLACE "|" ";" fields "${entry}")
  list(GET fields 0 source)
  list(GET fields 1 gz)
  list(GET fields 2 destination)
  set(gz ${brevix_package_out}/${gz})
  get_filename_component(gz_dir ${gz} DIRECTORY)
  set(input ${brevix_desktop_dir}/${source})
  if(source MATCHES "\\.1$")
    # A manual page's title line names the version: @PROJECT_VERSION@.
    configure_file(${input} ${gz_dir}/${source} @ONLY)
    set(input ${gz_dir}/${source})
  endif()
  add_custom_command(OUTPUT ${gz}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${gz_dir}
    COMMAND sh -c "\"$0\" -9nc \"$1\" > \"$2\"" ${BREVIX_GZIP} ${input} ${gz}
    DEPENDS ${input}
    COMMENT "Compressing ${source}"
    VERBATIM)
  list(APPEND brevix_package_outputs ${gz})
  install(FILES ${gz} DESTINATION ${destination})
endforeach()

add_custom_target(package_files ALL DEPENDS ${brevix_package_outputs})

# [SECTION] copyright -----------------------------------------------------------

# Our own notice, then those of the fonts the build makes data from: the
# Hershey fonts (the stroked interface fonts) and, when the default soft
# fonts were made, the Liberation fonts they are rendered from.
set(brevix_liberation_copyright /usr/share/doc/fonts-liberation2/copyright)
file(READ ${brevix_desktop_dir}/copyright brevix_copyright)
file(READ ${CMAKE_SOURCE_DIR}/data/HERSHEY-FONTS.txt brevix_hershey_notice)
string(APPEND brevix_copyright "${brevix_hershey_notice}")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
  ${brevix_desktop_dir}/copyright ${CMAKE_SOURCE_DIR}/data/HERSHEY-FONTS.txt)
if(brevix_soft_font_outputs AND EXISTS ${brevix_liberation_copyright})
  file(READ ${brevix_liberation_copyright} brevix_liberation_notice)
  string(APPEND brevix_copyright "
------------------------------------------------------------------------
The default soft fonts BRXTB12.SFL, BRXTB10.SFL, BRXHB12.SFL, BRXHB10.SFL
(in /usr/share/brevix), rendered from the Liberation fonts of the Debian
package fonts-liberation2, whose copyright file reads:
------------------------------------------------------------------------

${brevix_liberation_notice}")
endif()
file(CONFIGURE OUTPUT ${brevix_package_out}/copyright CONTENT "${brevix_copyright}")
install(FILES ${brevix_package_out}/copyright DESTINATION share/doc/brevix)

# [SECTION] Debian package ------------------------------------------------------

set(BREVIX_MAINTAINER "Brevix developers <brevix@example.org>"
  CACHE STRING "The Maintainer field of the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME brevix)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Brevix developers")
set(CPACK_PACKAGE_CONTACT "${BREVIX_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "envelope printing for PCL laser printers")
# CPack puts the summary first and indents these lines itself; an empty
# line becomes the paragraph mark " .".
set(CPACK_PACKAGE_DESCRIPTION "Brevix prints envelopes on laser printers that speak PCL (the HP LaserJet
family): six stored return addresses, a destination typed in or taken from
a mail list, an attention line, twelve stock envelope sizes and custom
ones, printer or downloadable fonts per line, the POSTNET barcode and FIM
mark, and PCX logos. Whole mail lists print as envelopes or on sheets of 30
labels.

It has a 640x480, 16-colour mouse and keyboard interface, and runs its
print and mail list jobs from the command line without a window. Output goes
to a printer device, a network printer's raw port or a print queue.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${BREVIX_MAINTAINER}")
# Depends comes from the shared libraries the programs link (dpkg-shlibdeps).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "cups-client")
# The faces the renderer draws the printer's own fonts with (pdf:, png:),
# and the label template data of the label products beside the built-in sheet.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-urw-base35, fonts-liberation2, glabels-data")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
include(CPack)

# [SECTION] tests ----------------------------------------------------------------

# Every option of --help is in the manual page.
add_test(NAME package_manual_options
  COMMAND bash ${CMAKE_SOURCE_DIR}/tests/package/manual_options.sh
          $<TARGET_FILE:brevix> ${brevix_desktop_dir}/brevix.1)
set_tests_properties(package_manual_options PROPERTIES LABELS package)

# The package built, unpacked and run. A sanitizer build is no program to
# package (its binaries need the sanitizer runtime's environment), so only
# the normal build checks it.
if(NOT BREVIX_SANITIZE AND NOT BREVIX_FUZZ)
  add_test(NAME package_debian
    COMMAND bash ${CMAKE_SOURCE_DIR}/tests/package/debian_package.sh
            ${CMAKE_BINARY_DIR} ${PROJECT_VERSION} ${CMAKE_CPACK_COMMAND})
  set_tests_properties(package_debian PROPERTIES LABELS package TIMEOUT 120 SKIP_RETURN_CODE 77)
endif()
