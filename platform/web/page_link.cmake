# How the page is linked, small: -Oz, emmalloc, BigInt at the wasm's edge, only the Module
# settings page.js uses, and ASYNCIFY told which functions a sleep can be under.
#
# ASYNCIFY rewrites every function that may be on the stack when the backend sleeps (pageSleep,
# pageWaitForStorage, pagePersist) so that it can be unwound and resumed. Left to itself it must
# assume that any indirect call and any call made through a C++ exception's invoke_ may sleep,
# and so rewrites nearly everything: a third of the wasm. Here it is told where a sleep really
# comes from, and which pure functions never see one:
# - indirect calls are followed only from the functions that make the calls a sleep comes
#   through: the machine's calls into its backend, the pacer's into its hooks, the forwarding
#   and recording backends', the browser's own, the program run through std::function
#   (runProgram), and persistFiles (the score file's rewrite waits for the browser's storage);
#   the dynCall_ helpers, through which an invoke_ calls back into the wasm, are left as they
#   are: each is one indirect call with nothing before or after it, so on resuming it is simply
#   called again by its caller, which is rewritten;
# - calls through invoke_ are still taken to sleep (the game's calls all go through them);
# - pure work that calls none of the above is never rewritten: parsing and writing scripts,
#   score files and numbers, drawing on the machine's pages, the keyboard buffer, the page's
#   key and address rules, and the C++ library's containers, strings and printf.
# A function missing from the first list, or one in the second that comes to call the machine,
# breaks a sleep under it. To look for one: link with -sASSERTIONS=1 and "dynCall_*" added to
# the first list (the asserts cannot tell a pass-through), change `ignoredInvoke=...&&false` to
# `&&true` in its lullaway.js (invoke_ is in the imports that may sleep), and run the browser
# test on it: it stops with "unreachable" at the first frame that was not rewritten. A name
# here that no longer matches (a function renamed or inlined) is warned about at link time.
set(page_asyncify_follow
  "platform::runProgram*"
  "platform::persistFiles()"
  "platform::Machine::*"
  "platform::realtime::Pacer::*"
  "platform::ForwardingBackend::*"
  "platform::script::RecordingBackend::*"
  "platform::web::BrowserBackend::*"
  "platform::web::ReplayBackend::*"
  "platform::web::playBoardRounds*"
  "std::__2::function<void ()>::operator()() const"
  "std::__2::__function::*")
set(page_asyncify_never
  "platform::script::parseScript*"
  "platform::script::(anonymous namespace)::Parser::*"
  "platform::script::ScriptWriter::*"
  "platform::script::ScriptError::*"
  "platform::script::nameForKey*"
  "platform::script::millisecondsText*"
  "scores::parseScoreFile*"
  "scores::(anonymous namespace)::leadingNumber*"
  "scores::(anonymous namespace)::FieldReader::*"
  "scores::mergeHighScore*"
  "platform::formatNumber*"
  "platform::(anonymous namespace)::exactDecimal*"
  "platform::(anonymous namespace)::BigWhole::*"
  "platform::escapedText*"
  "platform::Screen::*"
  "*(platform::Screen&) const"
  "platform::KeyBuffer::*"
  "platform::LineBuffer::*"
  "platform::media::*"
  "platform::keysFromText*"
  "platform::web::meaningOfDomKey*"
  "platform::web::parseClock*"
  "__cxxabiv1::*"
  "std::__2::basic_string*"
  "std::__2::vector*"
  "std::__2::__split_buffer*"
  "std::__2::map*"
  "std::__2::__tree*"
  "std::__2::system_error*"
  "fmt_fp"
  "printf_core"
  "__vfprintf_internal")
# One name a line, since the names hold spaces and commas; written only when they change, and
# the page linked again when they do.
string(REPLACE ";" "\n" follow_lines "${page_asyncify_follow}")
string(REPLACE ";" "\n" never_lines "${page_asyncify_never}")
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/asyncify_follow.txt CONTENT "${follow_lines}\n" @ONLY)
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/asyncify_never.txt CONTENT "${never_lines}\n" @ONLY)
set(LULLAWAY_PAGE_LINK_DEPENDS ${CMAKE_BINARY_DIR}/asyncify_follow.txt ${CMAKE_BINARY_DIR}/asyncify_never.txt)

set(LULLAWAY_PAGE_LINK_OPTIONS
  -Oz -sMALLOC=emmalloc -sWASM_BIGINT=1 -sDYNAMIC_EXECUTION=0 -sTEXTDECODER=2
  "SHELL:-sINCOMING_MODULE_JS_API=['locateFile','onAbort','onRuntimeInitialized','preRun','print','printErr']"
  -sASYNCIFY=1 -sASYNCIFY_STACK_SIZE=65536
  -sASYNCIFY_IGNORE_INDIRECT=1 "SHELL:-sASYNCIFY_IMPORTS=['invoke_*']"
  -sASYNCIFY_ADD=@${CMAKE_BINARY_DIR}/asyncify_follow.txt
  -sASYNCIFY_REMOVE=@${CMAKE_BINARY_DIR}/asyncify_never.txt)

# The page scaler keeps -O2 (the preset builds the rest with -Oz): at -Oz its per-pixel steps
# are calls, and the title's first picture, the whole view scaled at once, waits for them.
target_compile_options(lullaway_media PRIVATE -O2)
