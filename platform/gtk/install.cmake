# Installing the editor so desktops list it: the program in bin/, a desktop
# entry, and its icon as PNG files made at build time from app/pixmora.ico.
include(GNUInstallDirs)

set(PIXMORA_ICON_DIR ${CMAKE_BINARY_DIR}/icons)
add_custom_command(
  OUTPUT ${PIXMORA_ICON_DIR}/pixmora-16.png ${PIXMORA_ICON_DIR}/pixmora-32.png
  COMMAND ${CMAKE_COMMAND} -E make_directory ${PIXMORA_ICON_DIR}
  COMMAND pixmora_ico2png ${PROJECT_SOURCE_DIR}/app/pixmora.ico ${PIXMORA_ICON_DIR}
  DEPENDS pixmora_ico2png ${PROJECT_SOURCE_DIR}/app/pixmora.ico
  COMMENT "Writing the PNG icons from app/pixmora.ico"
  VERBATIM)
add_custom_target(pixmora_icons ALL DEPENDS ${PIXMORA_ICON_DIR}/pixmora-16.png ${PIXMORA_ICON_DIR}/pixmora-32.png)
add_dependencies(pixmora pixmora_icons)

install(TARGETS pixmora RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_CURRENT_LIST_DIR}/pixmora.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
foreach(size 16 32)
  install(FILES ${PIXMORA_ICON_DIR}/pixmora-${size}.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME pixmora.png)
endforeach()
