# What `cmake --install` lays out, and the Debian package made of it (cpack -G DEB).
# The program goes into bin/ and finds its assets in share/glacette relative to
# itself; the desktop entry, icons, software-centre page and manual page go where a
# Linux desktop looks for them, so the game shows in the menu of any prefix the
# desktop reads (/usr, /usr/local, ~/.local).

# Not yet chosen by the project: the game's own code and art are all rights reserved
# until it is; the font is Andika's OFL. Said once, here, for the package and the page.
set(GLACETTE_LICENSE "LicenseRef-proprietary AND OFL-1.1-RFN")
set(GLACETTE_HOMEPAGE "https://glacette.example" CACHE STRING
  "The game's site, which serves docs/screenshots/ as screenshots/ for software centres")
set(GLACETTE_RELEASE_DATE 2026-12-26)
set(GLACETTE_MAINTAINER "The Glacette developers <glacette@glacette.example>")

set(_linux ${CMAKE_CURRENT_SOURCE_DIR}/platform/desktop/linux)
set(_gen ${CMAKE_CURRENT_BINARY_DIR}/linux)

install(TARGETS glacette RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# All its library calls are bound at start, so the table of them can be made read-only.
target_link_options(glacette PRIVATE -Wl,-z,relro,-z,now)
# The notes on how the assets were made are for developers; the font keeps its licence beside it.
# The window's icon stays among the assets; the other sizes are the icon theme's.
install(DIRECTORY assets/ DESTINATION ${CMAKE_INSTALL_DATADIR}/glacette
  PATTERN README.md EXCLUDE
  REGEX "/icon(_(16|32|48|64|128|192))?\\.png$" EXCLUDE)

# The entry names the program by its full path: a menu's PATH may lack the prefix's
# bin/ (~/.local/bin is on it only when it was there at login). Written when
# installing, since `cmake --install --prefix` may choose another prefix than this.
# Each install writes its own copy, named by its prefix and a random part: two
# installs of one build at once (the tests run side by side) would otherwise race
# on one file, and one could install the other's Exec line or fail to find it.
install(CODE "
  set(_bindir \"${CMAKE_INSTALL_BINDIR}\")
  if(NOT IS_ABSOLUTE \"\${_bindir}\")
    set(_bindir \"\${CMAKE_INSTALL_PREFIX}/\${_bindir}\")
  endif()
  set(_datadir \"${CMAKE_INSTALL_DATADIR}\")
  if(NOT IS_ABSOLUTE \"\${_datadir}\")
    set(_datadir \"\${CMAKE_INSTALL_PREFIX}/\${_datadir}\")
  endif()
  set(GLACETTE_PROGRAM \"\${_bindir}/glacette\")
  string(SHA1 _key \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}\")
  string(RANDOM LENGTH 12 _salt)
  set(_own \"${_gen}/installed/\${_key}-\${_salt}\")
  configure_file(\"${_linux}/glacette.desktop.in\" \"\${_own}/glacette.desktop\" @ONLY)
  file(INSTALL DESTINATION \"\${_datadir}/applications\" TYPE FILE FILES \"\${_own}/glacette.desktop\")
  file(REMOVE_RECURSE \"\${_own}\")
")
# The same, for the prefix configured, to validate.
set(GLACETTE_PROGRAM ${CMAKE_INSTALL_FULL_BINDIR}/glacette)
configure_file(${_linux}/glacette.desktop.in ${_gen}/glacette.desktop @ONLY)
# The icon sizes tools/art/icon.py draws, each at its own size.
foreach(size 16 32 48 64 128 192 256 512)
  set(_icon assets/icon_${size}.png)
  if(size EQUAL 512)
    set(_icon assets/icon.png)
  endif()
  install(FILES ${_icon} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME glacette.png)
endforeach()

configure_file(${_linux}/com.glacette.game.metainfo.xml.in ${_gen}/com.glacette.game.metainfo.xml @ONLY)
install(FILES ${_gen}/com.glacette.game.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# Manual pages and the package's changelog are installed compressed, without a
# time stamp in the gzip header, so the same sources make the same package.
find_program(GLACETTE_GZIP gzip REQUIRED)
function(glacette_gzipped template out)
  configure_file(${template} ${_gen}/${out} @ONLY)
  add_custom_command(OUTPUT ${_gen}/${out}.gz
    COMMAND ${GLACETTE_GZIP} -9 -n -c ${_gen}/${out} > ${_gen}/${out}.gz
    DEPENDS ${_gen}/${out} VERBATIM)
  list(APPEND GLACETTE_GZIPPED ${_gen}/${out}.gz)
  set(GLACETTE_GZIPPED ${GLACETTE_GZIPPED} PARENT_SCOPE)
endfunction()
glacette_gzipped(${_linux}/glacette.6.in glacette.6)
install(FILES ${_gen}/glacette.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)

# --- the Debian package -------------------------------------------------------
# Debian's changelog dates read "Sat, 26 Dec 2026 00:00:00 +0000"; made from the release date.
execute_process(COMMAND date -u -d "${GLACETTE_RELEASE_DATE}" "+%a, %d %b %Y 00:00:00 +0000"
  OUTPUT_VARIABLE GLACETTE_RELEASE_DATE_RFC2822 OUTPUT_STRIP_TRAILING_WHITESPACE)
glacette_gzipped(${_linux}/debian/changelog.in changelog)
configure_file(${_linux}/debian/copyright.in ${_gen}/copyright @ONLY)
# Under the package's name, as Debian wants it (CMake's default docdir has the project's).
install(FILES ${_gen}/copyright ${_gen}/changelog.gz DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/glacette)
add_custom_target(glacette_install_files ALL DEPENDS ${GLACETTE_GZIPPED})
# So that a build of the program alone (./play.sh) can be installed and packaged.
add_dependencies(glacette glacette_install_files)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME glacette)
set(CPACK_PACKAGE_VENDOR "The Glacette developers")
set(CPACK_PACKAGE_CONTACT "${GLACETTE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "cooking game for small children")
set(CPACK_PACKAGE_DESCRIPTION
  "Glacette is a cooking game for small children: pick one of five flavours and\n\
make a frozen dessert in eight short steps, from cutting the fruit to the last\n\
bite, and keep a picture of it at the end. Every instruction is spoken aloud,\n\
so a child who cannot read yet can play alone. Played with a mouse or a touch\n\
screen; no advertisements, purchases, accounts or network.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# What the program links is read from the program itself by dpkg-shlibdeps.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Not a library: found by no linker, so it has no shlibs of its own. Sharing the
# keepsake shows it with xdg-open; without it the picture is still kept.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS xdg-utils)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_SOURCE_DIR}/cmake/DebianGames.cmake)
set(CPACK_GLACETTE_STRIP ${CMAKE_STRIP})
include(CPack)

# --- checks of what is installed (./test.sh) ----------------------------------
if(GLACETTE_TESTS)
  add_test(NAME installed_program_plays_the_demo
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/tests/install/install-test.sh ${CMAKE_CURRENT_BINARY_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  # Once, with the program that ships: a sanitized one in a real window is too slow
  # beside the rest of the suite to keep the pace of a click and two back keys.
  if(NOT GLACETTE_SANITIZE)
    add_test(NAME menu_entry_starts_the_installed_game
      COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/tests/install/menu-test.sh ${CMAKE_CURRENT_BINARY_DIR})
    set_tests_properties(menu_entry_starts_the_installed_game PROPERTIES TIMEOUT 180)
  endif()
  add_test(NAME desktop_entry_is_valid COMMAND desktop-file-validate ${_gen}/glacette.desktop)
  # --no-net: the screenshots are checked here, in the source tree, before the site serves them.
  add_test(NAME metainfo_is_valid COMMAND appstreamcli validate --no-net --pedantic ${_gen}/com.glacette.game.metainfo.xml)
  add_test(NAME metainfo_screenshots_are_made
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/tests/install/screenshots-test.sh ${_gen}/com.glacette.game.metainfo.xml
      ${CMAKE_CURRENT_SOURCE_DIR}/docs/screenshots)
endif()
