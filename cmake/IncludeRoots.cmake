# Include roots that let a library see only the rooms it may use.
#
# Every room keeps its headers beside its sources and is included by its path from the top
# ("game/play_level.h"). A library is not given the top of the tree as its include path; it gets
# a root of its own in the build tree that holds only its own room, as a link, and it sees the
# roots of the libraries it links. An include of a room it does not link then finds no file and
# the build stops there.

set(LULLAWAY_ROOTS ${CMAKE_BINARY_DIR}/include-roots)

# lullaway_room_root(TARGET FOLDER [PATH]): TARGET's headers are FOLDER's (a path from the top,
# such as "game" or "platform/media"), reachable as "FOLDER/name.h" (or "PATH/name.h") by TARGET
# and whatever links it.
function(lullaway_room_root target folder)
  set(path ${folder})
  if(ARGC GREATER 2)
    set(path ${ARGV2})
  endif()
  set(root ${LULLAWAY_ROOTS}/${target})
  get_filename_component(parent ${root}/${path} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${folder} ${root}/${path} SYMBOLIC)
  target_include_directories(${target} PUBLIC ${root})
endfunction()

# lullaway_core_root(TARGET FOLDER): only the headers directly in FOLDER, not those of its
# subfolders, so that the platform's core sees none of its backends.
function(lullaway_core_root target folder)
  set(root ${LULLAWAY_ROOTS}/${target})
  file(REMOVE_RECURSE ${root})
  file(MAKE_DIRECTORY ${root}/${folder})
  file(GLOB headers CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.h)
  foreach(header ${headers})
    get_filename_component(name ${header} NAME)
    file(CREATE_LINK ${header} ${root}/${folder}/${name} SYMBOLIC)
  endforeach()
  target_include_directories(${target} PUBLIC ${root})
endfunction()
