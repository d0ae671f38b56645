# torva_driver_library(target OUTPUT_NAME name OUTPUT_DIRECTORY dir SOURCES ... [DEFINITIONS ...])
#
# A build of the board's driver library, as the panel loads it: libZB7730.so, or ZB7730.dll on
# Windows, exporting only what its sources mark for export. On 32-bit Windows the __stdcall entry
# points keep their bare names (ZB7730_AD, not ZB7730_AD@12), as the maker's driver exports them,
# and the C++ runtime is linked in, so the DLL stands on its own beside any program.
function(torva_driver_library target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "OUTPUT_NAME;OUTPUT_DIRECTORY" "SOURCES;DEFINITIONS")
  add_library(${target} SHARED ${arg_SOURCES})
  target_link_libraries(${target} PRIVATE zb7730_abi)
  target_compile_definitions(${target} PRIVATE ${arg_DEFINITIONS})
  set_target_properties(${target} PROPERTIES
    OUTPUT_NAME ${arg_OUTPUT_NAME}
    CXX_VISIBILITY_PRESET hidden
    LIBRARY_OUTPUT_DIRECTORY ${arg_OUTPUT_DIRECTORY}
    RUNTIME_OUTPUT_DIRECTORY ${arg_OUTPUT_DIRECTORY})
  if(WIN32)
    set_target_properties(${target} PROPERTIES PREFIX "")
    target_link_options(${target} PRIVATE -Wl,--kill-at -static)
  endif()
endfunction()
