# The test programs of the browser build run under node, one test each, with the real file
# system. A few cases need what a WebAssembly program under node does not have: another process
# (the harness program's exit statuses and messages), resource limits (a file size limit that
# makes a write fail part way), and standard error taken over by a test (the report's address).
# They run natively; here they are left out by name.
set(LULLAWAY_NODE_EXCLUDED
  ReplayProgram.*
  PngWriter.AFailedWriteIsReportedAndLeavesNoPartFile
  ScoreFile.FailuresStopWithTheirMessageAndAddressAndLeaveTheOldFileWhole)
list(JOIN LULLAWAY_NODE_EXCLUDED ":" excluded)

function(lullaway_node_tests target)
  target_link_options(${target} PRIVATE ${LULLAWAY_NODE_LINK_OPTIONS})
  target_sources(${target} PRIVATE ${LULLAWAY_NODE_SOURCES})
  add_test(NAME node.${target} COMMAND ${target} --gtest_filter=-${excluded} --gtest_brief=1)
  set_tests_properties(node.${target} PROPERTIES TIMEOUT 600)
endfunction()
