# torva_windows_icon(target svg): gives a Windows program the icon drawn in `svg`, at 16, 32, 48
# and 256 pixels, as its resource IDI_ICON1, which Qt also takes for the program's windows. The
# icon is rendered at build time with rsvg-convert and ImageMagick.
function(torva_windows_icon target svg)
  find_program(TORVA_RSVG_CONVERT rsvg-convert REQUIRED)
  find_program(TORVA_IMAGEMAGICK convert REQUIRED)
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/${target}-icon)
  set(pngs)
  foreach(size 16 32 48 256)
    list(APPEND pngs ${dir}/${size}.png)
    add_custom_command(OUTPUT ${dir}/${size}.png
                       COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
                       COMMAND ${TORVA_RSVG_CONVERT} -w ${size} -h ${size} -o ${dir}/${size}.png ${svg}
                       DEPENDS ${svg} VERBATIM)
  endforeach()
  add_custom_command(OUTPUT ${dir}/${target}.ico COMMAND ${TORVA_IMAGEMAGICK} ${pngs} ${dir}/${target}.ico
                     DEPENDS ${pngs} VERBATIM)
  file(WRITE ${dir}/${target}.rc "IDI_ICON1 ICON \"${dir}/${target}.ico\"\n")
  set_source_files_properties(${dir}/${target}.rc PROPERTIES OBJECT_DEPENDS ${dir}/${target}.ico)
  target_sources(${target} PRIVATE ${dir}/${target}.rc)
endfunction()
