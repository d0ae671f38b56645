# Installation on Linux and the Debian packages: the panel, and the simulated board as a package of
# its own, so that a machine with the real driver never gets the simulator in its place.
include(GNUInstallDirs)

install(TARGETS torva5820-test RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT panel)
install(FILES torva5820-test.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications
        COMPONENT panel)
install(FILES torva5820-test.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        COMPONENT panel)
# On the library search path, where the panel looks once its own directory has no driver.
install(TARGETS zb7730_simulated LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT simulator)

set(CPACK_PACKAGE_NAME torva5820-test)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "TORVA-5820 test panel developers")
set(CPACK_PACKAGE_CONTACT "TORVA-5820 test panel developers <panel@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Test panel for the TORVA-5820 data-acquisition board")
set(CPACK_GENERATOR DEB)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL panel simulator)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PANEL_PACKAGE_NAME torva5820-test)
set(CPACK_DEBIAN_PANEL_PACKAGE_RECOMMENDS "fonts-arphic-uming | fonts-wqy-zenhei")
set(CPACK_DEBIAN_PANEL_PACKAGE_SUGGESTS torva5820-test-simulator)
set(CPACK_DEBIAN_SIMULATOR_PACKAGE_NAME torva5820-test-simulator)
set(CPACK_COMPONENT_PANEL_DESCRIPTION
    "Reads the 32 inputs of a TORVA-5820 board once a second, at gain 1, 2, 4 or 8.")
set(CPACK_COMPONENT_SIMULATOR_DESCRIPTION
    "A simulated TORVA-5820 built as the board's driver library, for use without a board.")
include(CPack)
