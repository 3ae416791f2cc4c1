# Reading packaging/changelog (Debian's format): every release's version, date and points.
# Included by packaging.cmake (the top release dates the package, the metainfo and the manual
# pages) and by metainfo.cmake (every release goes into the metainfo).

# lullaway_changelog_entries(TEXT OUT): OUT is the list of the entries of TEXT, newest first,
# each one entry's text from its "lullaway (" line to its trailer line.
function(lullaway_changelog_entries text out)
  # A semicolon would split an entry in CMake's list: it is held as a control character until
  # lullaway_changelog_entry gives it back.
  string(ASCII 31 semicolon)
  string(REPLACE ";" "${semicolon}" text "${text}")
  string(REGEX MATCHALL "lullaway \\([^)]+\\)[^\n]*\n(\n|  [^\n]*\n)* -- [^\n]*" entries "${text}")
  set(${out} "${entries}" PARENT_SCOPE)
endfunction()

# lullaway_changelog_entry(ENTRY VERSION_OUT DATE_OUT MAINTAINER_OUT POINTS_OUT): an entry's
# version, its date as YYYY-MM-DD, its maintainer, and its points ("  * ..." with their
# continuation lines, each point on one line, joined by "|"; a "|" in a point becomes "/").
function(lullaway_changelog_entry entry version_out date_out maintainer_out points_out)
  string(ASCII 31 semicolon)
  string(REGEX MATCH "^lullaway \\(([^)]+)\\)" _ "${entry}")
  set(version "${CMAKE_MATCH_1}")
  string(REGEX MATCH "\n -- ([^\n]*>)  [A-Z][a-z][a-z], ([0-9][0-9]?) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) " _ "${entry}")
  if(NOT CMAKE_MATCH_4)
    message(FATAL_ERROR "packaging/changelog: the entry of ${version} has no trailer line with a date")
  endif()
  set(maintainer "${CMAKE_MATCH_1}")
  set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
  list(FIND months "${CMAKE_MATCH_3}" month)
  math(EXPR month "${month} + 1")
  set(day "${CMAKE_MATCH_2}")
  if(month LESS 10)
    set(month "0${month}")
  endif()
  if(day LESS 10)
    set(day "0${day}")
  endif()
  set(date "${CMAKE_MATCH_4}-${month}-${day}")
  string(REGEX MATCHALL "\n  \\* [^\n]*(\n    [^\n]*)*" points "${entry}")
  set(joined "")
  foreach(point ${points})
    string(REGEX REPLACE "^\n  \\* " "" point "${point}")
    string(REGEX REPLACE "\n +" " " point "${point}")
    string(REPLACE "|" "/" point "${point}")
    list(APPEND joined "${point}")
  endforeach()
  string(REPLACE ";" "|" joined "${joined}")
  string(REPLACE "${semicolon}" ";" joined "${joined}")
  set(${version_out} "${version}" PARENT_SCOPE)
  set(${date_out} "${date}" PARENT_SCOPE)
  set(${maintainer_out} "${maintainer}" PARENT_SCOPE)
  set(${points_out} "${joined}" PARENT_SCOPE)
endfunction()
