# rooms.cmake - the rooms of src/ as static libraries on floors.
#
# brevix_add_rooms takes the rows of the room table, bottom floor first, each
# "ROOM: ROOMS IT MAY USE". For every room it makes:
#   brevix_ROOM        the library of src/ROOM/**.cpp (and the generated
#                      sources in BREVIX_GENERATED_ROOM), linking the rooms
#                      it names;
#   floors/ROOM/       in the build tree, the include root the room compiles
#                      with: links to its own folder and to the rooms below it
#                      that it may reach, so that an include back up is "no
#                      such file";
#   brevix_floor_ROOM  an empty program linking the whole of the room and the
#                      rooms it names, so that a call back up is an undefined
#                      reference even where the program itself would have
#                      found the called code in an archive it already read.
# A room may name only rooms of earlier rows.

file(WRITE ${CMAKE_BINARY_DIR}/floor_check.cpp
  "// Generated: the room under test is linked whole around this.\nint main() { return 0; }\n")

function(brevix_add_rooms)
  set(defined "")
  foreach(row IN LISTS ARGN)
    string(REGEX MATCH "^([a-z_]+)(:(.*))?$" matched "${row}")
    if(NOT matched)
      message(FATAL_ERROR "room table: cannot read the row \"${row}\"")
    endif()
    set(room ${CMAKE_MATCH_1})
    separate_arguments(uses UNIX_COMMAND "${CMAKE_MATCH_3}")

    # What the room can reach: itself and, through each room it names,
    # everything that room reaches.
    set(reach ${room})
    foreach(used IN LISTS uses)
      if(NOT used IN_LIST defined)
        message(FATAL_ERROR "room table: ${room} names ${used}, which is not on a floor below it")
      endif()
      list(APPEND reach ${BREVIX_REACH_${used}})
    endforeach()
    list(REMOVE_DUPLICATES reach)
    set(BREVIX_REACH_${room} ${reach} PARENT_SCOPE)
    set(BREVIX_REACH_${room} ${reach})
    list(APPEND defined ${room})

    set(floor ${CMAKE_BINARY_DIR}/floors/${room})
    file(REMOVE_RECURSE ${floor})
    file(MAKE_DIRECTORY ${floor})
    foreach(reached IN LISTS reach)
      file(CREATE_LINK ${CMAKE_SOURCE_DIR}/src/${reached} ${floor}/${reached} SYMBOLIC)
    endforeach()

    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/${room}/*.cpp)
    list(APPEND sources ${BREVIX_GENERATED_${room}})
    add_library(brevix_${room} STATIC ${sources})
    target_include_directories(brevix_${room} PRIVATE ${floor} ${BREVIX_GENERATED_DIR})
    list(TRANSFORM uses PREPEND brevix_)
    target_link_libraries(brevix_${room} PUBLIC ${uses})

    add_executable(brevix_floor_${room} ${CMAKE_BINARY_DIR}/floor_check.cpp)
    target_link_libraries(brevix_floor_${room} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,brevix_${room}>")
    # Every function exported, so that link-time optimisation keeps the
    # code no one here calls, and with it each call it makes.
    target_link_options(brevix_floor_${room} PRIVATE -rdynamic)
  endforeach()
endfunction()
