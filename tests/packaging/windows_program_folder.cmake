# What cmake --install puts in the Windows program folder: the programs and what they need to run
# and to be passed on (Qt's DLLs and platform plugin, the compiler's runtime, the licences, the
# README), the example limits file, and neither the simulated board's ZB7730.dll nor the Linux menu
# entry.
#   cmake -DBUILD_DIR=DIR -P windows_program_folder.cmake
execute_process(COMMAND mktemp -d OUTPUT_VARIABLE installed OUTPUT_STRIP_TRAILING_WHITESPACE
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "mktemp -d failed: ${status}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${installed}
                OUTPUT_QUIET RESULT_VARIABLE status)
set(wanted torva5820-test.exe torva5820-read.exe Qt5Core.dll Qt5Gui.dll Qt5Widgets.dll
    platforms/qwindows.dll licenses/Qt/qttranslations-copyright.txt libstdc++-6.dll README.txt 说明.txt
    simulated-board-limits.csv licenses/Qt/LICENSE.LGPL3)
set(failures)
foreach(file ${wanted})
  if(NOT EXISTS ${installed}/${file} OR IS_DIRECTORY ${installed}/${file})
    list(APPEND failures "cmake --install leaves out ${file}")
  endif()
endforeach()
# The simulated board's driver, and the Linux menu entry and icon.
foreach(unwanted ZB7730.dll share)
  if(EXISTS ${installed}/${unwanted})
    list(APPEND failures "cmake --install puts ${unwanted} in the program folder")
  endif()
endforeach()
file(REMOVE_RECURSE ${installed})
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install ${BUILD_DIR} failed: ${status}")
endif()
if(failures)
  list(JOIN failures "\n  " failures)
  message(FATAL_ERROR "The program folder is not as it should be:\n  ${failures}")
endif()
message(STATUS "The program folder holds the program and what it needs, and no ZB7730.dll")
