# Fuzz targets: one libFuzzer executable per file in fuzz/, built with clang
# when BREVIX_FUZZ is on; each runs for FUZZ_SECONDS (default 5) as a test
# labelled "fuzz", starting from the seeds in fuzz/corpus/<name>/ when present.
if(BREVIX_FUZZ)
  file(GLOB fuzz_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/fuzz/*.cpp)
  foreach(src IN LISTS fuzz_sources)
    get_filename_component(name ${src} NAME_WE)
    add_executable(${name} ${src})
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    target_link_libraries(${name} PRIVATE brevix_all)
    # Targets that pair an input with the shipped data files read them here.
    target_compile_definitions(${name} PRIVATE BREVIX_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
    set(corpus ${CMAKE_BINARY_DIR}/fuzz-corpus/${name})
    file(MAKE_DIRECTORY ${corpus})
    set(seeds "")
    if(IS_DIRECTORY ${CMAKE_SOURCE_DIR}/fuzz/corpus/${name})
      set(seeds ${CMAKE_SOURCE_DIR}/fuzz/corpus/${name})
    endif()
    add_test(NAME fuzz_${name}
      COMMAND sh -c "exec \"$0\" -max_total_time=\${FUZZ_SECONDS:-5} -rss_limit_mb=2048 \"$1\" $2"
              $<TARGET_FILE:${name}> ${corpus} "${seeds}")
    set_tests_properties(fuzz_${name} PROPERTIES LABELS fuzz)
  endforeach()
endif()
