# make_shots.cmake - the user guide's screenshots: each script NAME.txt of
# this folder runs the program headless in a fresh portable copy and the
# pictures it takes (shot FILE.png) are copied to OUT. Scripts whose names
# share the part before a '-' (setup-1.txt, setup-2.txt) run one after the
# other in the same copy, as one user's restarts.
#   cmake -DBREVIX=PATH -DDATA=DIR -DGUIDE=DIR -DOUT=DIR -DWORK=DIR -P make_shots.cmake
foreach(var BREVIX DATA GUIDE OUT WORK)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "make_shots.cmake needs -D${var}=")
  endif()
endforeach()

file(GLOB scripts ${GUIDE}/*.txt)
list(SORT scripts)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${OUT})
# The data files of a portable copy, without a setup: every copy starts new.
file(GLOB data_files ${DATA}/BRX.* ${DATA}/USPS*.TXT ${DATA}/*.SFL)
list(FILTER data_files EXCLUDE REGEX "/BRX\\.(OVL|CFG|IMB|BAK)$")
file(GLOB samples ${GUIDE}/*.csv)
foreach(script IN LISTS scripts)
  get_filename_component(name ${script} NAME_WE)
  string(REGEX REPLACE "-.*" "" group ${name})
  # A folder name longer than the file selector's directory line: the line
  # shows only its end, so the pictures do not depend on WORK.
  set(dir ${WORK}/${group}/a-portable-copy-of-brevix-for-the-user-guide-pictures)
  if(NOT EXISTS ${dir})
    file(MAKE_DIRECTORY ${dir})
    file(COPY ${BREVIX} ${data_files} ${samples} DESTINATION ${dir})
  endif()
  file(GLOB old ${dir}/*.png)
  if(old)
    file(REMOVE ${old})
  endif()
  get_filename_component(exe ${BREVIX} NAME)
  execute_process(COMMAND ./${exe} USER --lpt1=pdf:guide.pdf --headless --script ${script}
    WORKING_DIRECTORY ${dir} RESULT_VARIABLE rc ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${name}.txt: brevix exited ${rc}: ${err}")
  endif()
  file(GLOB shots ${dir}/*.png)
  if(NOT shots)
    message(FATAL_ERROR "${name}.txt took no screenshot")
  endif()
  file(COPY ${shots} DESTINATION ${OUT})
endforeach()
