# Run by cpack on the staged files, before the Debian package is made from them: Debian
# puts the programs of the games section in /usr/games. The data stays in
# /usr/share/little-sorters, which the program finds from games/ as it does from bin/.
set(staged "${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")
if(EXISTS "${staged}/@CMAKE_INSTALL_BINDIR@/@GAME_PACKAGE_NAME@")
  file(MAKE_DIRECTORY "${staged}/games")
  file(RENAME "${staged}/@CMAKE_INSTALL_BINDIR@/@GAME_PACKAGE_NAME@" "${staged}/games/@GAME_PACKAGE_NAME@")
  file(GLOB left "${staged}/@CMAKE_INSTALL_BINDIR@/*")
  if(NOT left)
    file(REMOVE_RECURSE "${staged}/@CMAKE_INSTALL_BINDIR@")
  endif()
endif()
