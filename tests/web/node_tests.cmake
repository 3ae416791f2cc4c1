# The test programs of the browser build run under node, one test each, with the real file
# system. A few cases need what a WebAssembly program under node does not have: another process
# (the harness program's exit statuses and messages), resource limits (a file size limit that
# makes a write fail part way), and standard error taken over by a test (the report's address).
# Nor do locks between two descriptors (flock is a no-op in Emscripten's file system), which
# the tests of two games sharing the score file need, nor fork, wait and ptrace, which the
# harness's memory test, the rewrite's kill at each write (their files are left out of the
# build) and the rewrite in place as another player need, nor an lchown that changes the link
# rather than the file it names (Emscripten's follows it), which the links of another user need.
# They run natively; here they are left out by name.
set(LULLAWAY_NODE_EXCLUDED_FILES replay_memory_test.cpp score_file_in_place_test.cpp)
set(LULLAWAY_NODE_EXCLUDED
  ReplayProgram.*
  ReplayPictures.*
  ReplayScriptFile.*
  RecordHighScore.AWholeGameClosedDuringTheEntryStoresTheNameInTheHarness
  ScoreFileLinks.FollowedOnlyWhereTheSystemWouldFollowThem
  ScoreFile.AWritableFileInADirectoryThatRefusesNewFilesIsRewrittenInPlace
  ScoreFileLock.*
  TwoGames.*
  ScoreFileLeftovers.*
  PngWriter.AFailedWriteIsReportedAndLeavesNoPartFile
  ScoreFile.FailuresStopWithTheirMessageAndAddressAndLeaveTheOldFileWhole
  ScriptWriter.AFileThatCannotBeWrittenIsReportedAndTheSessionGoesOn
  RecordingStart.WhatCannotBeWrittenIsRefusedAndAnUnreadableScoreFileOnlyWarned
  SharedRecording.*)
list(JOIN LULLAWAY_NODE_EXCLUDED ":" excluded)

function(lullaway_node_tests target)
  get_target_property(sources ${target} SOURCES)
  foreach(file ${LULLAWAY_NODE_EXCLUDED_FILES})
    list(FILTER sources EXCLUDE REGEX "/${file}$")
  endforeach()
  set_target_properties(${target} PROPERTIES SOURCES "${sources}")
  target_link_options(${target} PRIVATE ${LULLAWAY_NODE_LINK_OPTIONS})
  target_sources(${target} PRIVATE ${LULLAWAY_NODE_SOURCES})
  # png.h is on the system's include path natively; here it comes with the libpng built here.
  target_link_libraries(${target} PRIVATE PNG::PNG)
  add_test(NAME node.${target} COMMAND ${target} --gtest_filter=-${excluded} --gtest_brief=1)
  set_tests_properties(node.${target} PROPERTIES TIMEOUT 600)
endfunction()
