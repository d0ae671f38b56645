# torva_windows_version_info(target description): gives a Windows program or DLL the VERSIONINFO
# resource that Explorer's file properties and the Task Manager show: file and product version
# from the project's version, product name, description, maker and copyright, and the file's own
# name as it is built.
function(torva_windows_version_info target description)
  set(numbers "${PROJECT_VERSION_MAJOR},${PROJECT_VERSION_MINOR},${PROJECT_VERSION_PATCH},0")
  get_target_property(name ${target} OUTPUT_NAME)
  if(NOT name)
    set(name ${target})
  endif()
  # VFT_APP for a program, VFT_DLL for a library.
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "EXECUTABLE")
    set(file_type 0x1)
    set(file_name ${name}.exe)
  else()
    set(file_type 0x2)
    set(file_name ${name}.dll)
  endif()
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
      VALUE \"InternalName\", \"${name}\"
      VALUE \"LegalCopyright\", \"${TORVA_COPYRIGHT}\"
      VALUE \"OriginalFilename\", \"${file_name}\"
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
endfunction()
