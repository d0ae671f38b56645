# Cross-built tests run under Wine through tests/wine/run-under-wine, which finds Qt's DLLs, the
# compiler's runtime and Qt's platform plugin in the directories passed to it. The Wine prefix and
# the X display are those of the test Wine session it runs in (scripts/test-windows starts one for
# all of them), or of one it starts for itself.
include(WindowsRuntime)
set(wine_dll_dirs)
foreach(dll ${TORVA_WINDOWS_QT_DLLS} ${TORVA_WINDOWS_RUNTIME_DLLS})
  get_filename_component(dir ${dll} DIRECTORY)
  list(APPEND wine_dll_dirs ${dir})
endforeach()
list(REMOVE_DUPLICATES wine_dll_dirs)
string(REPLACE ";" ":" wine_dll_path "${wine_dll_dirs}")
get_filename_component(wine_plugin_dir ${TORVA_WINDOWS_QPA_PLUGIN} DIRECTORY)
get_filename_component(wine_plugin_dir ${wine_plugin_dir} DIRECTORY)
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_SOURCE_DIR}/wine/run-under-wine ${wine_dll_path}
    ${wine_plugin_dir})
