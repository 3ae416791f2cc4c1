# Writes the page's files that name its build (index.html, sw.js, manifest.webmanifest) into
# PAGE_DIR, with @LULLAWAY_BUILD@ the hash of everything the page is made of, so that each build
# is cached whole, apart from every other (service_worker.js). Run after the page is linked:
#   cmake -DSOURCE_DIR=platform/web -DPAGE_DIR=build-web/page -P stamp_page.cmake
set(hashes "")
foreach(file ${PAGE_DIR}/lullaway.js ${PAGE_DIR}/lullaway.wasm ${PAGE_DIR}/icon-192.png ${PAGE_DIR}/icon-512.png
             ${PAGE_DIR}/icon-maskable.png ${SOURCE_DIR}/index.html ${SOURCE_DIR}/service_worker.js
             ${SOURCE_DIR}/manifest.webmanifest)
  file(SHA256 ${file} hash)
  string(APPEND hashes "${hash}\n")
endforeach()
string(SHA256 build "${hashes}")
string(SUBSTRING "${build}" 0 16 LULLAWAY_BUILD)
configure_file(${SOURCE_DIR}/index.html ${PAGE_DIR}/index.html @ONLY)
configure_file(${SOURCE_DIR}/service_worker.js ${PAGE_DIR}/sw.js @ONLY)
configure_file(${SOURCE_DIR}/manifest.webmanifest ${PAGE_DIR}/manifest.webmanifest @ONLY)
