# Include roots that let a library see only the rooms it may use.
#
# Every room keeps its headers beside its sources and is included by its path from the top
# ("game/play_level.h"). A library is not given the top of the tree as its include path; it gets
# a root of its own in the build tree that holds only its own room, as a link, and it sees the
# roots of the libraries it links. An include of a room it does not link then finds no file and
# the build stops there.

set(LULLAWAY_ROOTS ${CMAKE_BINARY_DIR}/include-roots)

# How TARGET passes its root on: an interface library (headers only) has nothing of its own.
function(lullaway_root_scope target out)
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    set(${out} INTERFACE PARENT_SCOPE)
  else()
    set(${out} PUBLIC PARENT_SCOPE)
  endif()
endfunction()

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
  lullaway_root_scope(${target} scope)
  target_include_directories(${target} ${scope} ${root})
endfunction()

# lullaway_header_root(TARGET HEADER...): only the headers named (paths from the top, such as
# "platform/platform.h"), not the rest of their folders: the seam shows game code two headers of
# the platform, and a backend's entry header shows its program nothing else of the backend.
function(lullaway_header_root target)
  set(root ${LULLAWAY_ROOTS}/${target})
  file(REMOVE_RECURSE ${root})
  foreach(header ${ARGN})
    get_filename_component(folder ${root}/${header} DIRECTORY)
    file(MAKE_DIRECTORY ${folder})
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${header} ${root}/${header} SYMBOLIC)
  endforeach()
  lullaway_root_scope(${target} scope)
  target_include_directories(${target} ${scope} ${root})
endfunction()
