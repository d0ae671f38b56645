# Installation on Linux and the Debian packages: the panel, and the simulated board as a package of
# its own, so that a machine with the real driver never gets the simulator in its place. Both are
# meant to pass lintian: a DEP-5 copyright file and a changelog each, stripped binaries, the
# simulator's library registered through dpkg's ldconfig trigger, a manual page and AppStream
# data for the panel.
include(GNUInstallDirs)

set(TORVA_MAINTAINER "${TORVA_VENDOR} <torva5820-test@example.org>"
    CACHE STRING "Maintainer of the Debian packages")
set(TORVA_HOMEPAGE "https://example.org/torva5820-test" CACHE STRING "The project's home page")
set(TORVA_APPSTREAM_ID "org.example.torva5820_test" CACHE STRING "AppStream component id")

set(generated ${CMAKE_CURRENT_BINARY_DIR}/debian)
configure_file(debian/copyright.in ${generated}/copyright @ONLY)
configure_file(debian/changelog.in ${generated}/changelog @ONLY)
configure_file(metainfo.xml.in ${generated}/${TORVA_APPSTREAM_ID}.metainfo.xml @ONLY)
configure_file(torva5820-test.desktop.in ${generated}/torva5820-test.desktop @ONLY)

# The manual page, from its scdoc source; gzip -n keeps the package reproducible.
find_program(TORVA_SCDOC scdoc REQUIRED)
find_program(TORVA_GZIP gzip REQUIRED)
add_custom_command(
  OUTPUT ${generated}/torva5820-test.1.gz ${generated}/torva5820-read.1.gz ${generated}/changelog.gz
  COMMAND ${TORVA_SCDOC} < ${CMAKE_CURRENT_SOURCE_DIR}/torva5820-test.1.scd > torva5820-test.1
  COMMAND ${TORVA_GZIP} -9nf torva5820-test.1
  COMMAND ${TORVA_SCDOC} < ${CMAKE_CURRENT_SOURCE_DIR}/torva5820-read.1.scd > torva5820-read.1
  COMMAND ${TORVA_GZIP} -9nf torva5820-read.1
  COMMAND ${TORVA_GZIP} -9nkf changelog
  WORKING_DIRECTORY ${generated}
  DEPENDS torva5820-test.1.scd torva5820-read.1.scd ${generated}/changelog
  VERBATIM)
add_custom_target(manual_page ALL DEPENDS ${generated}/torva5820-test.1.gz ${generated}/torva5820-read.1.gz
                                          ${generated}/changelog.gz)

install(TARGETS torva5820-test torva5820-read RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
        COMPONENT panel)
install(FILES ${generated}/torva5820-test.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications
        COMPONENT panel)
install(FILES torva5820-test.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        COMPONENT panel)
install(FILES ${generated}/torva5820-test.1.gz ${generated}/torva5820-read.1.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1
        COMPONENT panel)
install(FILES ${generated}/${TORVA_APPSTREAM_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo COMPONENT panel)
# On the library search path, where the panel looks once its own directory has no driver.
install(TARGETS zb7730_simulated LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT simulator)
install(FILES debian/torva5820-test.lintian-overrides
        DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME torva5820-test
        COMPONENT panel)
install(FILES debian/torva5820-test-simulator.lintian-overrides
        DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME torva5820-test-simulator
        COMPONENT simulator)
# The example for --check on the simulated board, beside the reader's other documentation.
install(FILES simulated-board-limits.csv
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/torva5820-test/examples COMPONENT panel)
foreach(component panel simulator)
  set(package torva5820-test)
  if(component STREQUAL simulator)
    set(package torva5820-test-simulator)
  endif()
  install(FILES ${generated}/copyright ${generated}/changelog.gz
          DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${package} COMPONENT ${component})
endforeach()

set(CPACK_PACKAGE_NAME torva5820-test)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "${TORVA_VENDOR}")
set(CPACK_PACKAGE_CONTACT "${TORVA_MAINTAINER}")
set(CPACK_GENERATOR DEB)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL panel simulator)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${TORVA_HOMEPAGE}")
set(CPACK_DEBIAN_PANEL_PACKAGE_NAME torva5820-test)
set(CPACK_DEBIAN_PANEL_PACKAGE_RECOMMENDS "fonts-arphic-uming | fonts-wqy-zenhei")
set(CPACK_DEBIAN_PANEL_PACKAGE_SUGGESTS torva5820-test-simulator)
set(CPACK_DEBIAN_SIMULATOR_PACKAGE_NAME torva5820-test-simulator)
# The file names Debian's tools give (PACKAGE_VERSION_ARCHITECTURE.deb), written out here so that
# packages.json names them too.
execute_process(COMMAND dpkg --print-architecture OUTPUT_VARIABLE architecture
                OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${architecture})
set(CPACK_DEBIAN_PANEL_FILE_NAME
    ${CPACK_DEBIAN_PANEL_PACKAGE_NAME}_${PROJECT_VERSION}_${architecture}.deb)
set(CPACK_DEBIAN_SIMULATOR_FILE_NAME
    ${CPACK_DEBIAN_SIMULATOR_PACKAGE_NAME}_${PROJECT_VERSION}_${architecture}.deb)
# Each description's first line is its package's synopsis (CPack would put a summary of its own
# before it, were one set); each line within 80 columns, as Debian's policy asks.
set(CPACK_COMPONENT_PANEL_DESCRIPTION
    "Test panel for the TORVA-5820 data-acquisition board
Reads the 32 inputs of a TORVA-5820 board once a second, at gain 1, 2, 4
or 8, and shows each in millivolts, through the board maker's driver library.")
set(CPACK_COMPONENT_SIMULATOR_DESCRIPTION
    "Simulated TORVA-5820 board for the test panel
A simulated TORVA-5820 built as the board's driver library, libZB7730.so,
for use of the test panel without a board.")
# The library is registered by dpkg's ldconfig trigger (CPack would write ldconfig calls into
# maintainer scripts instead: debian-post-build.cmake takes them out).
set(CPACK_DEBIAN_SIMULATOR_PACKAGE_CONTROL_EXTRA ${CMAKE_CURRENT_SOURCE_DIR}/debian/triggers)
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_SOURCE_DIR}/debian-post-build.cmake)
include(CPack)
