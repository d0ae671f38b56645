# Signing of what the Windows build ships, when scripts/sign-windows is given a certificate
# (docs/building.md says how); without one it signs nothing and the build is as unsigned as ever.
# The programs and the simulated board are signed as installed, once stripped, so that the zips and
# the setup program hold the signed files; makensis signs the uninstaller before it packs it, and
# the setup program once written.
set(TORVA_SIGN_WINDOWS ${PROJECT_SOURCE_DIR}/scripts/sign-windows)
set(installed "\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}")
install(CODE "execute_process(COMMAND \"${TORVA_SIGN_WINDOWS}\"
                      \"${installed}/$<TARGET_FILE_NAME:torva5820-test>\"
                      \"${installed}/$<TARGET_FILE_NAME:torva5820-read>\"
                      COMMAND_ERROR_IS_FATAL ANY)"
        COMPONENT panel)
install(CODE "execute_process(COMMAND \"${TORVA_SIGN_WINDOWS}\"
                      \"${installed}/$<TARGET_FILE_NAME:zb7730_simulated>\"
                      COMMAND_ERROR_IS_FATAL ANY)"
        COMPONENT simulator EXCLUDE_FROM_ALL)
set(CPACK_TORVA_SIGN_WINDOWS ${TORVA_SIGN_WINDOWS})
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/signing-cpack.cmake)
