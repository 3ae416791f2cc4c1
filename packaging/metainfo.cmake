# Writes the AppStream metainfo (cmake -P): the template packaging/lullaway.metainfo.xml.in with
# every release of the changelog and, when the pictures have a place on the web, the README's
# pictures as its screenshots. Run by the build, and by the package test with a place of its own.
#   cmake -DSOURCE_DIR=... -DAPP_ID=... -DMAINTAINER_NAME=... [-DSCREENSHOT_URL=https://...] -DOUTPUT=... -P metainfo.cmake
# AppStream takes screenshots only by web address; the project has no site yet, so by default
# the metainfo names none, and the pictures are installed with the README.
include(${CMAKE_CURRENT_LIST_DIR}/changelog.cmake)

function(xml_escape text out)
  string(REPLACE "&" "&amp;" text "${text}")
  string(REPLACE "<" "&lt;" text "${text}")
  string(REPLACE ">" "&gt;" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

file(READ ${SOURCE_DIR}/packaging/changelog changelog)
lullaway_changelog_entries("${changelog}" entries)
set(LULLAWAY_RELEASES "")
foreach(entry ${entries})
  lullaway_changelog_entry("${entry}" version date maintainer points)
  string(APPEND LULLAWAY_RELEASES "    <release version=\"${version}\" date=\"${date}\">\n      <description>\n        <ul>\n")
  string(REPLACE "|" ";" points "${points}")
  foreach(point ${points})
    xml_escape("${point}" point)
    string(APPEND LULLAWAY_RELEASES "          <li>${point}</li>\n")
  endforeach()
  string(APPEND LULLAWAY_RELEASES "        </ul>\n      </description>\n    </release>\n")
endforeach()
string(REGEX REPLACE "\n$" "" LULLAWAY_RELEASES "${LULLAWAY_RELEASES}")

# The README's pictures, in its order, captioned with the words before the colon of its text.
set(LULLAWAY_SCREENSHOTS "")
if(SCREENSHOT_URL)
  file(READ ${SOURCE_DIR}/README.md readme)
  string(REGEX MATCHALL "!\\[[^]:]+:[^]]*\\]\\(docs/images/[a-z]+\\.png\\)" pictures "${readme}")
  set(type " type=\"default\"")
  foreach(picture ${pictures})
    string(REGEX MATCH "^!\\[([^]:]+):[^]]*\\]\\(docs/images/([a-z]+\\.png)\\)" _ "${picture}")
    xml_escape("${CMAKE_MATCH_1}" caption)
    string(APPEND LULLAWAY_SCREENSHOTS "    <screenshot${type}>\n      <caption>${caption}</caption>\n"
           "      <image type=\"source\" width=\"1280\" height=\"960\">${SCREENSHOT_URL}/${CMAKE_MATCH_2}</image>\n"
           "    </screenshot>\n")
    set(type "")
  endforeach()
  set(LULLAWAY_SCREENSHOTS "  <screenshots>\n${LULLAWAY_SCREENSHOTS}  </screenshots>\n")
endif()

set(LULLAWAY_APP_ID "${APP_ID}")
xml_escape("${MAINTAINER_NAME}" LULLAWAY_DEVELOPER)
configure_file(${SOURCE_DIR}/packaging/lullaway.metainfo.xml.in ${OUTPUT} @ONLY)
