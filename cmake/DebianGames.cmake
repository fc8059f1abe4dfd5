# Run by cpack between installing into its staging folder and packing it: Debian
# keeps games' programs in /usr/games, stripped of everything but their code. The assets stay in /usr/share/glacette,
# which is still ../share/glacette from there, so the program finds them as installed.
set(_usr "${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")
if(NOT EXISTS "${_usr}/bin/glacette")
  message(FATAL_ERROR "no program in the package's staging folder ${_usr}/bin")
endif()
# cpack's strip keeps the compilers' notes; Debian's packages leave them out.
execute_process(COMMAND ${CPACK_GLACETTE_STRIP} --remove-section=.comment --remove-section=.note "${_usr}/bin/glacette"
  RESULT_VARIABLE _stripped)
if(NOT _stripped EQUAL 0)
  message(FATAL_ERROR "cannot strip ${_usr}/bin/glacette")
endif()
file(MAKE_DIRECTORY "${_usr}/games")
file(RENAME "${_usr}/bin/glacette" "${_usr}/games/glacette")
# The menu entry follows it.
set(_entry "${_usr}/share/applications/glacette.desktop")
file(READ "${_entry}" _text)
string(REPLACE "=${CPACK_PACKAGING_INSTALL_PREFIX}/bin/glacette" "=${CPACK_PACKAGING_INSTALL_PREFIX}/games/glacette" _moved "${_text}")
if(_moved STREQUAL _text)
  message(FATAL_ERROR "the menu entry does not name ${CPACK_PACKAGING_INSTALL_PREFIX}/bin/glacette")
endif()
file(WRITE "${_entry}" "${_moved}")
file(GLOB _left "${_usr}/bin/*")
if(NOT _left)
  file(REMOVE_RECURSE "${_usr}/bin")
endif()
