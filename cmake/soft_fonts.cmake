# The soft font builder and the four default landscape soft fonts it makes
# from the Liberation fonts, written beside the program and installed with it.

add_executable(softfont_builder
  ${CMAKE_SOURCE_DIR}/tools/softfont_builder.cpp
  ${CMAKE_SOURCE_DIR}/src/resources/cp437.cpp)
target_include_directories(softfont_builder PRIVATE ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(softfont_builder PRIVATE Freetype::Freetype)

# Finds a Liberation font file: the liberation2 directory first, then
# fontconfig, which knows where any installed copy lies.
function(brevix_find_liberation var file pattern)
  find_file(${var} ${file}
    PATHS /usr/share/fonts/truetype/liberation2
          /usr/share/fonts/truetype/liberation
          /usr/local/share/fonts
          /usr/share/fonts
    PATH_SUFFIXES truetype/liberation2 liberation2 liberation
    NO_DEFAULT_PATH)
  if(NOT ${var})
    find_program(BREVIX_FC_MATCH fc-match)
    if(BREVIX_FC_MATCH)
      execute_process(COMMAND ${BREVIX_FC_MATCH} --format=%{file} ${pattern}
        OUTPUT_VARIABLE match RESULT_VARIABLE rc ERROR_QUIET)
      get_filename_component(match_name "${match}" NAME)
      if(rc EQUAL 0 AND match_name STREQUAL file AND EXISTS "${match}")
        set(${var} "${match}" CACHE FILEPATH "Liberation font ${file}" FORCE)
      endif()
    endif()
  endif()
  if(NOT ${var})
    message(WARNING "${file} not found (Debian package fonts-liberation2); "
                    "the default soft fonts made from it are left out")
  endif()
endfunction()

brevix_find_liberation(BREVIX_LIBERATION_SERIF_BOLD LiberationSerif-Bold.ttf "Liberation Serif:bold")
brevix_find_liberation(BREVIX_LIBERATION_SANS_BOLD LiberationSans-Bold.ttf "Liberation Sans:bold")

# file name, source font variable, point size, extra builder options
set(brevix_default_soft_fonts
  "BRXTB12.SFL|BREVIX_LIBERATION_SERIF_BOLD|12|--serif"
  "BRXTB10.SFL|BREVIX_LIBERATION_SERIF_BOLD|10|--serif"
  "BRXHB12.SFL|BREVIX_LIBERATION_SANS_BOLD|12|--sans"
  "BRXHB10.SFL|BREVIX_LIBERATION_SANS_BOLD|10|--sans")

set(brevix_soft_font_outputs "")
foreach(entry IN LISTS brevix_default_soft_fonts)
  string(REPLACE "|" ";" fields "${entry}")
  list(GET fields 0 out_name)
  list(GET fields 1 source_var)
  list(GET fields 2 points)
  list(GET fields 3 style)
  set(source "${${source_var}}")
  if(source)
    add_custom_command(OUTPUT ${BREVIX_DATA_OUT}/${out_name}
      COMMAND softfont_builder --font ${source} --points ${points} --bold ${style}
              --output ${BREVIX_DATA_OUT}/${out_name} --quiet
      DEPENDS softfont_builder ${source}
      COMMENT "Making soft font ${out_name}"
      VERBATIM)
    list(APPEND brevix_soft_font_outputs ${BREVIX_DATA_OUT}/${out_name})
  endif()
endforeach()

add_custom_target(soft_fonts ALL DEPENDS ${brevix_soft_font_outputs})
# include() shares the including file's scope, so this reaches CMakeLists.txt.
list(APPEND BREVIX_DATA_TARGETS soft_fonts)
install(TARGETS softfont_builder RUNTIME DESTINATION bin)
if(brevix_soft_font_outputs)
  install(FILES ${brevix_soft_font_outputs} DESTINATION share/brevix)
endif()

# The builder's tests compare its rasters with FreeType's own; that test
# executable is made later in the top-level file, so link it when the
# directory is done.
function(brevix_link_soft_font_tests)
  if(TARGET tools_tests)
    target_link_libraries(tools_tests PRIVATE Freetype::Freetype)
  endif()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL brevix_link_soft_font_tests)
