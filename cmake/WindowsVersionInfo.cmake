# torva_windows_version_info(target description): gives a Windows program or DLL the VERSIONINFO
# resource that Explorer's file properties and the Task Manager show: file and product version
# from the project's version, product name, description, maker and copyright. The values also go
# into version-info/TARGET.json in the build tree, for the test that reads the resource back.
function(torva_windows_version_info target description)
  get_target_property(type ${target} TYPE)
  if(type STREQUAL SHARED_LIBRARY)
    get_target_property(original ${target} OUTPUT_NAME)
    set(original ${original}.dll)
    set(file_type 0x2)
  else()
    set(original ${target}.exe)
    set(file_type 0x1)
  endif()
  set(numbers "${PROJECT_VERSION_MAJOR},${PROJECT_VERSION_MINOR},${PROJECT_VERSION_PATCH},0")
  set(rc ${CMAKE_CURRENT_BINARY_DIR}/${target}-version.rc)
  file(WRITE ${rc} "1 VERSIONINFO
FILEVERSION ${numbers}
PRODUCTVERSION ${numbers}
FILEFLAGSMASK 0x3f
FILEFLAGS 0x0
FILEOS 0x40004
FILETYPE ${file_type}
FILESUBTYPE 0x0
BEGIN
  BLOCK \"StringFileInfo\"
  BEGIN
    BLOCK \"040904b0\"
    BEGIN
      VALUE \"CompanyName\", \"${TORVA_VENDOR}\"
      VALUE \"FileDescription\", \"${description}\"
      VALUE \"FileVersion\", \"${PROJECT_VERSION}\"
      VALUE \"InternalName\", \"${target}\"
      VALUE \"LegalCopyright\", \"${TORVA_COPYRIGHT}\"
      VALUE \"OriginalFilename\", \"${original}\"
      VALUE \"ProductName\", \"${TORVA_PRODUCT_NAME}\"
      VALUE \"ProductVersion\", \"${PROJECT_VERSION}\"
    END
  END
  BLOCK \"VarFileInfo\"
  BEGIN
    VALUE \"Translation\", 0x409, 1200
  END
END
")
  target_sources(${target} PRIVATE ${rc})
  file(WRITE ${CMAKE_BINARY_DIR}/version-info/${target}.json "{
  \"program\": \"${target}\",
  \"description\": \"${description}\",
  \"product\": \"${TORVA_PRODUCT_NAME}\",
  \"vendor\": \"${TORVA_VENDOR}\",
  \"copyright\": \"${TORVA_COPYRIGHT}\",
  \"version\": \"${PROJECT_VERSION}\"
}
")
endfunction()
