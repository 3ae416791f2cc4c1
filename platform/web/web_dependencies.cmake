# What the browser build needs besides the compiler: every object with C++ exceptions (the game
# unwinds with them), zlib and libpng from Debian's sources (tools/install-deps.sh --web puts
# them in .deps/src), and GoogleTest from Debian's googletest sources. Included by the top CMakeLists.txt
# when the compiler is emscripten; everything here is compiled for WebAssembly.
enable_language(C)
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

set(LULLAWAY_WEB_SOURCES "${CMAKE_SOURCE_DIR}/.deps/src" CACHE PATH "Where the zlib and libpng sources are")
if(NOT EXISTS "${LULLAWAY_WEB_SOURCES}/zlib/deflate.c" OR NOT EXISTS "${LULLAWAY_WEB_SOURCES}/libpng/png.c")
  message(FATAL_ERROR "The zlib and libpng sources are missing from ${LULLAWAY_WEB_SOURCES}: run tools/install-deps.sh --web")
endif()

set(zlib_dir "${LULLAWAY_WEB_SOURCES}/zlib")
add_library(web_zlib STATIC
  ${zlib_dir}/adler32.c ${zlib_dir}/compress.c ${zlib_dir}/crc32.c ${zlib_dir}/deflate.c
  ${zlib_dir}/infback.c ${zlib_dir}/inffast.c ${zlib_dir}/inflate.c ${zlib_dir}/inftrees.c
  ${zlib_dir}/trees.c ${zlib_dir}/uncompr.c ${zlib_dir}/zutil.c)
target_include_directories(web_zlib SYSTEM PUBLIC ${zlib_dir})
target_compile_options(web_zlib PRIVATE -w)

set(png_dir "${LULLAWAY_WEB_SOURCES}/libpng")
configure_file(${png_dir}/scripts/pnglibconf.h.prebuilt ${CMAKE_BINARY_DIR}/web_png/pnglibconf.h COPYONLY)
add_library(web_png STATIC
  ${png_dir}/png.c ${png_dir}/pngerror.c ${png_dir}/pngget.c ${png_dir}/pngmem.c ${png_dir}/pngpread.c
  ${png_dir}/pngread.c ${png_dir}/pngrio.c ${png_dir}/pngrtran.c ${png_dir}/pngrutil.c ${png_dir}/pngset.c
  ${png_dir}/pngtrans.c ${png_dir}/pngwio.c ${png_dir}/pngwrite.c ${png_dir}/pngwtran.c ${png_dir}/pngwutil.c)
target_include_directories(web_png SYSTEM PUBLIC ${png_dir} ${CMAKE_BINARY_DIR}/web_png)
target_compile_options(web_png PRIVATE -w)
target_link_libraries(web_png PUBLIC web_zlib)
add_library(PNG::PNG ALIAS web_png)

if(BUILD_TESTING OR NOT DEFINED BUILD_TESTING)
  set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
endif()

# How a program of the build runs under node (the tests, the harness): the real file system,
# memory that grows, and its exit status passed on.
set(LULLAWAY_NODE_LINK_OPTIONS -sNODERAWFS=1 -sEXIT_RUNTIME=1 -sALLOW_MEMORY_GROWTH=1 -O1)
set(LULLAWAY_WASM_SOURCES ${CMAKE_CURRENT_LIST_DIR}/libc/inotify.cpp)
set(LULLAWAY_NODE_SOURCES ${CMAKE_CURRENT_LIST_DIR}/libc/usual_umask.cpp ${LULLAWAY_WASM_SOURCES})
