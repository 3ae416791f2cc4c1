# Installation and the Debian packages: what `cmake --install` puts where (the programs, the
# desktop's menu entry, icons and metainfo, the manual pages, the documents) and how CPack makes
# three packages of them: lullaway_X.Y.Z_amd64.deb, the game (component game);
# lullaway-replay_X.Y.Z_amd64.deb, the replay harness with its video export (component replay),
# which depends on the game's; and lullaway-board_X.Y.Z_amd64.deb, the score board server with its
# verifier, unit and manual page (component board), which needs nothing of the game's package and
# brings the database and HTTPS libraries, so that the game's package does not. Included from the
# root CMakeLists.txt, after the programs.
# packaging/build-deb.sh builds the packages; packaging/package_test.sh checks them.

include(GNUInstallDirs)

set(LULLAWAY_PACKAGING_DIR ${CMAKE_CURRENT_LIST_DIR})
set(LULLAWAY_PACKAGING_OUT ${CMAKE_BINARY_DIR}/packaging)
set(LULLAWAY_INSTALL_DOCDIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/lullaway)
set(LULLAWAY_INSTALL_REPLAY_DOCDIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/lullaway-replay)
set(LULLAWAY_INSTALL_BOARD_DOCDIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/lullaway-board)
set(LULLAWAY_ICON_SIZES 16 32 48 64 128 256 512)
# The AppStream component id, which also names the menu entry, the metainfo and the icons. It is
# the reverse of the project's own domain, lullaway.org, with the game's name: it belongs to no
# hosting service, so it stays when the code moves, and is in lower case as AppStream advises.
set(LULLAWAY_APP_ID org.lullaway.lullaway)
# Where the README's pictures (docs/images/) are published on the web, if anywhere: AppStream
# takes screenshots only by web address, so the metainfo names them once there is one.
set(LULLAWAY_SCREENSHOT_URL "" CACHE STRING "Web address of the folder holding docs/images/*.png, for the metainfo's screenshots")

# The release at the top of the changelog gives the date and the maintainer of every file that
# names them, so that a release is written down once.
include(${LULLAWAY_PACKAGING_DIR}/changelog.cmake)
file(READ ${LULLAWAY_PACKAGING_DIR}/changelog changelog)
lullaway_changelog_entries("${changelog}" entries)
if(NOT entries)
  message(FATAL_ERROR "packaging/changelog: no entry with a trailer line")
endif()
list(GET entries 0 top)
lullaway_changelog_entry("${top}" LULLAWAY_CHANGELOG_VERSION LULLAWAY_RELEASE_DATE LULLAWAY_MAINTAINER _)
string(REGEX REPLACE " <[^>]*>$" "" LULLAWAY_MAINTAINER_NAME "${LULLAWAY_MAINTAINER}")
if(NOT LULLAWAY_CHANGELOG_VERSION STREQUAL PROJECT_VERSION)
  message(WARNING "packaging/changelog's top entry is ${LULLAWAY_CHANGELOG_VERSION}, the project is "
                  "${PROJECT_VERSION}: give the release its changelog entry before packaging it")
endif()

# --- Files made by the build -----------------------------------------------------------------

# The icons: the game's ball on its playfield (platform/media/icon_art), checked against the
# ball that the game's own code builds.
add_executable(make_icons tools/make_icons.cpp)
target_link_libraries(make_icons PRIVATE lullaway_game lullaway_headless lullaway_media)
set(icon_files)
foreach(size ${LULLAWAY_ICON_SIZES})
  list(APPEND icon_files ${LULLAWAY_PACKAGING_OUT}/icons/${size}x${size}/apps/${LULLAWAY_APP_ID}.png)
endforeach()
add_custom_command(OUTPUT ${icon_files}
  COMMAND make_icons ${LULLAWAY_PACKAGING_OUT}/icons ${LULLAWAY_APP_ID} ${LULLAWAY_ICON_SIZES}
  DEPENDS make_icons
  COMMENT "Drawing the icons")

# Manual pages and the changelog, compressed as Debian installs them (no name, no time stamp).
set(compressed_files)
foreach(page lullaway.6 lullaway-replay.6)
  configure_file(${LULLAWAY_PACKAGING_DIR}/${page}.in ${LULLAWAY_PACKAGING_OUT}/${page} @ONLY)
endforeach()
configure_file(${LULLAWAY_PACKAGING_DIR}/changelog ${LULLAWAY_PACKAGING_OUT}/changelog COPYONLY)
# The documents, compressed as Debian's policy asks of those over 4 kB; the README's pictures go
# beside it, where its links lead. A document that changes size is weighed again.
set(LULLAWAY_DOCS README.md docs/DECISIONS.md docs/SCORE_FILE.md docs/REPLAY.md)
set(compressed_docs)
set(plain_docs)
foreach(doc ${LULLAWAY_DOCS})
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${doc})
  file(SIZE ${CMAKE_SOURCE_DIR}/${doc} size)
  get_filename_component(name ${doc} NAME)
  if(size GREATER 4096)
    configure_file(${CMAKE_SOURCE_DIR}/${doc} ${LULLAWAY_PACKAGING_OUT}/doc/${name} COPYONLY)
    list(APPEND compressed_docs doc/${name})
  else()
    list(APPEND plain_docs ${doc})
  endif()
endforeach()
foreach(file lullaway.6 lullaway-replay.6 changelog ${compressed_docs})
  add_custom_command(OUTPUT ${LULLAWAY_PACKAGING_OUT}/${file}.gz
    COMMAND gzip -9nkf ${LULLAWAY_PACKAGING_OUT}/${file}
    DEPENDS ${LULLAWAY_PACKAGING_OUT}/${file}
    VERBATIM)
  list(APPEND compressed_files ${LULLAWAY_PACKAGING_OUT}/${file}.gz)
endforeach()
add_custom_command(OUTPUT ${LULLAWAY_PACKAGING_OUT}/${LULLAWAY_APP_ID}.metainfo.xml
  COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${CMAKE_SOURCE_DIR} -DAPP_ID=${LULLAWAY_APP_ID}
          -DMAINTAINER_NAME=${LULLAWAY_MAINTAINER_NAME} -DSCREENSHOT_URL=${LULLAWAY_SCREENSHOT_URL}
          -DOUTPUT=${LULLAWAY_PACKAGING_OUT}/${LULLAWAY_APP_ID}.metainfo.xml -P ${LULLAWAY_PACKAGING_DIR}/metainfo.cmake
  DEPENDS ${LULLAWAY_PACKAGING_DIR}/metainfo.cmake ${LULLAWAY_PACKAGING_DIR}/changelog.cmake
          ${LULLAWAY_PACKAGING_DIR}/lullaway.metainfo.xml.in ${LULLAWAY_PACKAGING_DIR}/changelog README.md
  COMMENT "Writing the metainfo"
  VERBATIM)

add_custom_target(lullaway_install_files ALL
  DEPENDS ${icon_files} ${compressed_files} ${LULLAWAY_PACKAGING_OUT}/${LULLAWAY_APP_ID}.metainfo.xml)

# --- What cmake --install puts in place --------------------------------------------------------

set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
# Everything belongs to the game's package unless it says replay or board.
set(CMAKE_INSTALL_DEFAULT_COMPONENT_NAME game)

# A stripped install (cmake --install --strip, and the packages) also drops the compiler's
# version notes from each program and module, as Debian's own packages do.
function(lullaway_install_binary target destination component)
  install(TARGETS ${target} RUNTIME DESTINATION ${destination} COMPONENT ${component}
                            LIBRARY DESTINATION ${destination} COMPONENT ${component})
  install(CODE "
    if(CMAKE_INSTALL_DO_STRIP)
      execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment --remove-section=.note
        \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${destination}/$<TARGET_FILE_NAME:${target}>\"
        COMMAND_ERROR_IS_FATAL ANY)
    endif()" COMPONENT ${component})
endfunction()
lullaway_install_binary(lullaway ${LULLAWAY_INSTALL_GAMESDIR} game)
lullaway_install_binary(lullaway-replay ${LULLAWAY_INSTALL_GAMESDIR} replay)
if(LULLAWAY_VIDEO)
  lullaway_install_binary(lullaway_video_module ${LULLAWAY_INSTALL_MODULEDIR} replay)
endif()

# The menu entry starts the game by its full path, which is known only when installing (the
# package installs under /usr whatever the build was configured with): /usr/games is not on
# every PATH, root's among them.
install(CODE "
  set(LULLAWAY_GAMES_PATH \"\${CMAKE_INSTALL_PREFIX}/${LULLAWAY_INSTALL_GAMESDIR}\")
  set(LULLAWAY_APP_ID ${LULLAWAY_APP_ID})
  configure_file(\"${LULLAWAY_PACKAGING_DIR}/lullaway.desktop.in\" \"${LULLAWAY_PACKAGING_OUT}/${LULLAWAY_APP_ID}.desktop\" @ONLY)")
install(FILES ${LULLAWAY_PACKAGING_OUT}/${LULLAWAY_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/applications)
foreach(size ${LULLAWAY_ICON_SIZES})
  install(FILES ${LULLAWAY_PACKAGING_OUT}/icons/${size}x${size}/apps/${LULLAWAY_APP_ID}.png
          DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
install(FILES ${LULLAWAY_PACKAGING_OUT}/${LULLAWAY_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/metainfo)
install(FILES ${LULLAWAY_PACKAGING_OUT}/lullaway.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${LULLAWAY_PACKAGING_OUT}/lullaway-replay.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6 COMPONENT replay)
# The documents stay with the game; REPLAY.md among them is also the format of the game's --record.
list(TRANSFORM compressed_docs APPEND .gz)
list(TRANSFORM compressed_docs PREPEND ${LULLAWAY_PACKAGING_OUT}/)
install(FILES ${plain_docs} ${compressed_docs} ${LULLAWAY_PACKAGING_DIR}/copyright ${LULLAWAY_PACKAGING_OUT}/changelog.gz
        DESTINATION ${LULLAWAY_INSTALL_DOCDIR})
install(DIRECTORY docs/images DESTINATION ${LULLAWAY_INSTALL_DOCDIR}/docs)
install(FILES ${LULLAWAY_PACKAGING_DIR}/copyright ${LULLAWAY_PACKAGING_OUT}/changelog.gz
        DESTINATION ${LULLAWAY_INSTALL_REPLAY_DOCDIR} COMPONENT replay)

# --- The Debian package ------------------------------------------------------------------------

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME lullaway)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL game replay board)
set(CPACK_DEBIAN_PACKAGE_SOURCE lullaway)
set(CPACK_DEBIAN_GAME_PACKAGE_NAME lullaway)
set(CPACK_DEBIAN_REPLAY_PACKAGE_NAME lullaway-replay)
set(CPACK_DEBIAN_BOARD_PACKAGE_NAME lullaway-board)
# The harness replays the game's own recordings and reads its documents.
set(CPACK_DEBIAN_REPLAY_PACKAGE_DEPENDS "lullaway (= ${PROJECT_VERSION})")
# Each description's first line is its package's summary.
set(CPACK_DEBIAN_GAME_DESCRIPTION [[
arcade game: bring a bouncing ball to rest in time
A 20 x 20 ball flies round a walled playfield and you bring it to rest
with the arrow keys before the level's time runs out. Each level starts
the ball faster, in a random diagonal direction; the ticks left when it
stops are added to your score. Win all 35 levels, and the ten best scores
are kept with their players' names.

The game lives in the world of the 640 x 350, 16-colour PC display, a
tone speaker and a keyboard buffer, and plays in a crisp, aspect-correct
window or full screen, with the keyboard or a gamepad.]])
set(CPACK_DEBIAN_REPLAY_DESCRIPTION [[
replay harness and video export for the game Lullaway
lullaway-replay runs the game Lullaway without a window under a script of
keys and waits, in modeled time and as fast as the processor allows, and
prints its events: the same script always gives the same pictures, tones
and files. A game recorded with lullaway --record replays to the pixel,
and any replay can be filmed into an MP4, WebM or GIF video with its
sound.]])
set(CPACK_DEBIAN_BOARD_DESCRIPTION [[
shared score board server for the game Lullaway
lullaway-board keeps one board of scores for the players of Lullaway's
window and of its browser page, and ranks no score that the game did not
give: it replays every game sent to it, headless and in modeled time,
from a start clock it handed out itself, and ranks the score the replay
reaches. It serves a JSON API and a board page over HTTP and keeps its
entries in SQLite or, for many servers at once, in PostgreSQL.]])
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${LULLAWAY_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)

# --- The package test ---------------------------------------------------------------------------

# It makes a build of its own with Debian's flags, so the sanitizer build does not run it again.
if(BUILD_TESTING AND NOT LULLAWAY_SANITIZE)
  add_test(NAME package
           COMMAND bash ${LULLAWAY_PACKAGING_DIR}/package_test.sh ${CMAKE_BINARY_DIR}/package-build ${LULLAWAY_APP_ID})
  set_tests_properties(package PROPERTIES TIMEOUT 1200 PROCESSORS 2 SKIP_RETURN_CODE 77)
endif()

# --- The score board server (lullaway-board) ------------------------------------------------------

# Its manual page, its systemd unit (the program's full path is known only when installing, as
# for the menu entry) and its guide, in its package of its own with the server and its verifier.
configure_file(${LULLAWAY_PACKAGING_DIR}/lullaway-board.6.in ${LULLAWAY_PACKAGING_OUT}/lullaway-board.6 @ONLY)
add_custom_command(OUTPUT ${LULLAWAY_PACKAGING_OUT}/lullaway-board.6.gz
  COMMAND gzip -9nkf ${LULLAWAY_PACKAGING_OUT}/lullaway-board.6
  DEPENDS ${LULLAWAY_PACKAGING_OUT}/lullaway-board.6
  VERBATIM)
configure_file(${CMAKE_SOURCE_DIR}/docs/BOARD.md ${LULLAWAY_PACKAGING_OUT}/doc/BOARD.md COPYONLY)  # over 4 kB: compressed
add_custom_command(OUTPUT ${LULLAWAY_PACKAGING_OUT}/doc/BOARD.md.gz
  COMMAND gzip -9nkf ${LULLAWAY_PACKAGING_OUT}/doc/BOARD.md
  DEPENDS ${LULLAWAY_PACKAGING_OUT}/doc/BOARD.md
  VERBATIM)
add_custom_target(lullaway_board_install_files ALL
  DEPENDS ${LULLAWAY_PACKAGING_OUT}/lullaway-board.6.gz ${LULLAWAY_PACKAGING_OUT}/doc/BOARD.md.gz)
lullaway_install_binary(lullaway-board ${LULLAWAY_INSTALL_GAMESDIR} board)
lullaway_install_binary(lullaway-board-verifier ${LULLAWAY_INSTALL_MODULEDIR} board)
install(CODE "
  set(LULLAWAY_BOARD_PATH \"\${CMAKE_INSTALL_PREFIX}/${LULLAWAY_INSTALL_GAMESDIR}/lullaway-board\")
  configure_file(\"${LULLAWAY_PACKAGING_DIR}/lullaway-board.service.in\" \"${LULLAWAY_PACKAGING_OUT}/lullaway-board.service\" @ONLY)"
  COMPONENT board)
install(FILES ${LULLAWAY_PACKAGING_OUT}/lullaway-board.service DESTINATION lib/systemd/system COMPONENT board)
install(FILES ${LULLAWAY_PACKAGING_OUT}/lullaway-board.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6 COMPONENT board)
install(FILES ${LULLAWAY_PACKAGING_OUT}/doc/BOARD.md.gz ${LULLAWAY_PACKAGING_DIR}/copyright ${LULLAWAY_PACKAGING_OUT}/changelog.gz
        DESTINATION ${LULLAWAY_INSTALL_BOARD_DOCDIR} COMPONENT board)
