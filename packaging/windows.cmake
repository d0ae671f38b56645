# Installation on Windows: the program folder that a technician unpacks, with the panel, Qt's DLLs
# and Windows platform plugin, the compiler's runtime, a note on installing and the licence
# notices. The maker's driver is not in it: it stays where the maker's installer puts it. The
# simulated board is a component of its own, installed only when asked for by name, so that no
# copy of it lands beside the program by accident.
include(WindowsRuntime)

# Notes for Windows in its own line endings, with the version and the simulated board's
# description filled in, and marked as UTF-8 so that Notepad on a Chinese Windows 7 does not read
# their Chinese as the ANSI code page.
function(torva_windows_text source destination)
  file(READ ${source} text)
  string(REPLACE "@VERSION@" "${PROJECT_VERSION}" text "${text}")
  string(REPLACE "@PRODUCT_NAME@" "${TORVA_PRODUCT_NAME}" text "${text}")
  string(REPLACE "@PRODUCT_NAME_ZH@" "${TORVA_PRODUCT_NAME_ZH}" text "${text}")
  string(REPLACE "@SIMULATOR_DESCRIPTION@" "${TORVA_SIMULATOR_DESCRIPTION}" text "${text}")
  string(REPLACE "\n" "\r\n" text "${text}")
  string(ASCII 239 187 191 byte_order_mark)
  file(WRITE ${destination} "${byte_order_mark}${text}")
endfunction()
set(notes ${CMAKE_CURRENT_BINARY_DIR}/windows)
torva_windows_text(${CMAKE_CURRENT_SOURCE_DIR}/windows/README.txt ${notes}/README.txt)
torva_windows_text(${CMAKE_CURRENT_SOURCE_DIR}/windows/说明.txt ${notes}/说明.txt)
torva_windows_text(${CMAKE_CURRENT_SOURCE_DIR}/windows/SIMULATOR.txt ${notes}/simulator/README.txt)
torva_windows_text(${CMAKE_CURRENT_SOURCE_DIR}/windows/模拟板卡说明.txt
                   ${notes}/simulator/模拟板卡说明.txt)
# The example for --check on the simulated board, saved as a spreadsheet saves CSV on Windows.
torva_windows_text(${CMAKE_CURRENT_SOURCE_DIR}/simulated-board-limits.csv
                   ${notes}/simulated-board-limits.csv)
torva_windows_text(${PROJECT_SOURCE_DIR}/LICENSE ${notes}/LICENSE.txt)
# The setup program's licence page wraps the text to its box: each paragraph on one line.
file(READ ${PROJECT_SOURCE_DIR}/LICENSE licence)
string(REGEX REPLACE "\n[ \t]*\n+" "\r\r" licence "${licence}")
string(REGEX REPLACE "[ \t]*\n[ \t]*" " " licence "${licence}")
string(STRIP "${licence}" licence)
string(REPLACE "\r\r" "\n\n" licence "${licence}")
file(WRITE ${notes}/flowed/LICENSE.txt "${licence}\n")
torva_windows_text(${notes}/flowed/LICENSE.txt ${notes}/licence-page.txt)

get_filename_component(qt_prefix ${TORVA_WINDOWS_QPA_PLUGIN} DIRECTORY)
get_filename_component(qt_prefix ${qt_prefix}/../.. ABSOLUTE)

# Debian ships the compiler's runtime DLLs with their symbols (libstdc++ is 21 MB): stripped
# copies go in the program folder.
set(stripped_runtime)
foreach(dll ${TORVA_WINDOWS_RUNTIME_DLLS})
  get_filename_component(name ${dll} NAME)
  add_custom_command(OUTPUT ${notes}/runtime/${name}
                     COMMAND ${CMAKE_STRIP} --strip-unneeded -o ${notes}/runtime/${name} ${dll}
                     DEPENDS ${dll} VERBATIM)
  list(APPEND stripped_runtime ${notes}/runtime/${name})
endforeach()
file(MAKE_DIRECTORY ${notes}/runtime)
add_custom_target(windows_runtime ALL DEPENDS ${stripped_runtime})

install(TARGETS torva5820-test torva5820-read RUNTIME DESTINATION . COMPONENT panel)
install(FILES ${TORVA_WINDOWS_QT_DLLS} ${stripped_runtime} DESTINATION . COMPONENT panel)
install(FILES ${TORVA_WINDOWS_QPA_PLUGIN} DESTINATION platforms COMPONENT panel)
install(FILES ${notes}/README.txt ${notes}/说明.txt ${notes}/simulated-board-limits.csv DESTINATION .
        COMPONENT panel)
install(FILES ${notes}/LICENSE.txt DESTINATION licenses COMPONENT panel)
install(DIRECTORY ${qt_prefix}/licenses/ DESTINATION licenses/Qt COMPONENT panel)
# The program carries Qt's Chinese translation of Qt's own texts: its copyright and licence.
install(FILES /usr/share/doc/qttranslations5-l10n/copyright DESTINATION licenses/Qt
        RENAME qttranslations-copyright.txt COMPONENT panel)
install(FILES /usr/share/doc/gcc-mingw-w64-i686-posix-runtime/copyright
        DESTINATION licenses/MinGW-w64 RENAME gcc-runtime-copyright.txt COMPONENT panel)
install(FILES /usr/share/doc/mingw-w64-i686-dev/copyright
        DESTINATION licenses/MinGW-w64 RENAME mingw-w64-copyright.txt COMPONENT panel)

install(TARGETS zb7730_simulated RUNTIME DESTINATION . COMPONENT simulator EXCLUDE_FROM_ALL)
install(FILES ${notes}/simulator/README.txt ${notes}/simulator/模拟板卡说明.txt ${notes}/LICENSE.txt
        DESTINATION . COMPONENT simulator EXCLUDE_FROM_ALL)
include(windows/signing.cmake)

set(CPACK_PACKAGE_NAME torva5820-test)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "${TORVA_VENDOR}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Test panel for the TORVA-5820 data-acquisition board")
set(CPACK_PACKAGE_INSTALL_DIRECTORY "${TORVA_PRODUCT_NAME}")
# One uninstall entry whatever the version, so that a newer setup program finds the older one.
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY torva5820-test)
set(CPACK_RESOURCE_FILE_LICENSE ${notes}/licence-page.txt)
set(CPACK_STRIP_FILES ON)

# The setup program: the panel under Program Files, a Start-menu entry and an uninstaller, and
# the simulated board as a component that is off unless ticked (or /SIMULATOR given). The zips are
# made by scripts/build-windows, one a component.
# CPack fills in the installer script packaging/windows/NSIS.template.in with what is set here.
set(CPACK_GENERATOR NSIS)
set(CPACK_MODULE_PATH ${CMAKE_CURRENT_SOURCE_DIR}/windows)
set(CPACK_MONOLITHIC_INSTALL ON)
set(CPACK_PACKAGE_FILE_NAME ${TORVA_WINDOWS_SETUP_NAME})
# The program's name, in English the wizard's and the Start menu's; in Chinese the Start menu's,
# the uninstaller's entry's and Programs and Features' on a Chinese Windows.
set(CPACK_NSIS_PACKAGE_NAME "${TORVA_PRODUCT_NAME}")
set(CPACK_NSIS_TORVA_NAME_ZH "${TORVA_PRODUCT_NAME_ZH}")
set(CPACK_NSIS_DISPLAY_NAME "${CPACK_NSIS_PACKAGE_NAME} ${PROJECT_VERSION}")
set(CPACK_NSIS_TORVA_RUNNING_MUTEX ${TORVA_RUNNING_MUTEX})
# The setup program's version resource.
set(CPACK_NSIS_TORVA_VERSION_NUMBERS "${PROJECT_VERSION}.0")
set(CPACK_NSIS_TORVA_PRODUCT_NAME "${TORVA_PRODUCT_NAME}")
set(CPACK_NSIS_TORVA_COPYRIGHT "${TORVA_COPYRIGHT}")
set(CPACK_NSIS_TORVA_SETUP_DESCRIPTION "${TORVA_PRODUCT_NAME} setup")
set(CPACK_NSIS_TORVA_SIMULATOR_DESCRIPTION ${TORVA_SIMULATOR_DESCRIPTION})
# The simulated board's ZB7730.dll for its component, installed by CPack apart from the program
# folder (windows/simulator-cpack.cmake), so that the program folder's lists never name it.
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_SOURCE_DIR}/windows/simulator-cpack.cmake)
set(CPACK_TORVA_CMAKE_COMMAND ${CMAKE_COMMAND})
set(CPACK_TORVA_BUILD_DIR ${CMAKE_BINARY_DIR})
# The zips that the setup program's box names for trying the simulated board in a folder apart.
set(CPACK_NSIS_TORVA_PROGRAM_ZIP ${TORVA_WINDOWS_PACKAGE_NAME}.zip)
set(CPACK_NSIS_TORVA_SIMULATOR_ZIP ${TORVA_WINDOWS_SIMULATOR_PACKAGE_NAME}.zip)
set(CPACK_NSIS_INSTALLED_ICON_NAME torva5820-test.exe)
set(CPACK_NSIS_MUI_ICON ${CMAKE_BINARY_DIR}/src/app/torva5820-test-icon/torva5820-test.ico)
set(CPACK_NSIS_MUI_UNIICON ${CPACK_NSIS_MUI_ICON})
include(CPack)
