# What `cmake --install` puts under the prefix, and the Debian package CPack makes of it:
# the game finds its assets under <prefix>/share/railhaul relative to its own binary.
include(GNUInstallDirs)
set(RAILHAUL_APP_ID org.railhaul.game)

install(TARGETS railhaul RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/assets DESTINATION ${CMAKE_INSTALL_DATADIR}/railhaul)
install(FILES ${PROJECT_SOURCE_DIR}/dist/${RAILHAUL_APP_ID}.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/dist/${RAILHAUL_APP_ID}.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(DIRECTORY ${PROJECT_BINARY_DIR}/icons/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)

# The manual page, compressed as Debian's policy wants it.
set(_man ${PROJECT_BINARY_DIR}/railhaul.6.gz)
add_custom_command(OUTPUT ${_man}
  COMMAND gzip -9n -c ${PROJECT_SOURCE_DIR}/dist/railhaul.6 > ${_man}
  DEPENDS ${PROJECT_SOURCE_DIR}/dist/railhaul.6 COMMENT "Compressing the manual page")
add_custom_target(man_page ALL DEPENDS ${_man})
install(FILES ${_man} DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME railhaul)
set(CPACK_PACKAGE_VENDOR "Railhaul developers")
set(CPACK_PACKAGE_CONTACT "Railhaul developers <dev@railhaul.example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "oil-tanker train driving game")
set(CPACK_PACKAGE_DESCRIPTION
  "Drive an oil-tanker train through sixteen levels on physically simulated rails, with a garage\n\
of nine trains, a train-traffic puzzle mode, a tanker-truck mode and a tile-sliding puzzle mode.")
set(CPACK_PACKAGE_INSTALL_DIRECTORY railhaul)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://railhaul.example.org")
# Library dependencies come from what the binary links (dpkg-shlibdeps), and the libraries the
# game opens when it first uses them (platform/late_library.h: the web client, the fonts, GIO);
# the rest is data.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core, libcurl4 (>= 7.85), libsdl2-ttf-2.0-0 (>= 2.20), libglib2.0-0 (>= 2.74)")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libgl1-mesa-dri, xdg-utils")
include(CPack)
