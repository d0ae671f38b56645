# What a program built with MinGW-w64 against Qt's DLLs needs beside it on Windows:
#   TORVA_WINDOWS_RUNTIME_DLLS  the compiler's runtime DLLs (libgcc, libstdc++, winpthread)
#   TORVA_WINDOWS_QT_DLLS       Qt's own DLLs for a Widgets program
#   TORVA_WINDOWS_QPA_PLUGIN    Qt's Windows platform plugin, which goes in platforms/
set(TORVA_WINDOWS_RUNTIME_DLLS)
foreach(dll libgcc_s_dw2-1.dll libstdc++-6.dll libwinpthread-1.dll)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
                  OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT IS_ABSOLUTE "${path}" OR NOT EXISTS "${path}")
    message(FATAL_ERROR "The compiler's runtime ${dll} was not found")
  endif()
  get_filename_component(path "${path}" REALPATH)
  list(APPEND TORVA_WINDOWS_RUNTIME_DLLS ${path})
endforeach()

function(torva_imported_file target variable)
  get_target_property(location ${target} IMPORTED_LOCATION_RELEASE)
  if(NOT location)
    get_target_property(location ${target} LOCATION)
  endif()
  set(${variable} ${location} PARENT_SCOPE)
endfunction()

set(TORVA_WINDOWS_QT_DLLS)
foreach(module Core Gui Widgets)
  torva_imported_file(Qt5::${module} dll)
  list(APPEND TORVA_WINDOWS_QT_DLLS ${dll})
endforeach()
torva_imported_file(Qt5::QWindowsIntegrationPlugin TORVA_WINDOWS_QPA_PLUGIN)
