# End-to-end tests of the real window: each tests/e2e/*.sh starts its own
# Xvfb, runs the brevix program in it and types with xdotool. A script exits
# 77 (skipped) when Xvfb, xdotool or ImageMagick is missing. A whole session
# (a mail list job pauses six seconds per envelope) takes up to a minute on
# a loaded machine, hence the two minutes.
file(GLOB e2e_scripts CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/e2e/*.sh)
list(FILTER e2e_scripts EXCLUDE REGEX "/lib\\.sh$")
foreach(script IN LISTS e2e_scripts)
  get_filename_component(name ${script} NAME_WE)
  add_test(NAME e2e_${name} COMMAND bash ${script} $<TARGET_FILE:brevix>)
  set_tests_properties(e2e_${name} PROPERTIES LABELS e2e TIMEOUT 120 SKIP_RETURN_CODE 77)
endforeach()

# Under the sanitizers the window tests still check for memory errors, but not
# for leaks: the display libraries SDL loads (X11, D-Bus) keep allocations of
# their own until exit, some in modules already unloaded, which no
# suppression can name. Leaks of our own code are checked by the headless tests.
if(BREVIX_SANITIZE)
  foreach(script IN LISTS e2e_scripts)
    get_filename_component(name ${script} NAME_WE)
    set_tests_properties(e2e_${name} PROPERTIES ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0")
  endforeach()
endif()
