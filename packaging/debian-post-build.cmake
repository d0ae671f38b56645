# Run by CPack once the packages are built. CPack adds postinst and postrm scripts that call
# ldconfig to any package that installs a shared library, and offers no way out; dpkg's
# ldconfig trigger (the triggers file) does that work instead, so the scripts are taken out and
# the package built again from its own contents.
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  if(NOT package MATCHES "-simulator_.*\\.deb$")
    continue()
  endif()
  set(tree ${package}.tree)
  file(REMOVE_RECURSE ${tree})
  execute_process(COMMAND dpkg-deb --raw-extract ${package} ${tree} COMMAND_ERROR_IS_FATAL ANY)
  foreach(script postinst postrm)
    file(READ ${tree}/DEBIAN/${script} text)
    string(REGEX REPLACE "#[^\n]*\n|set -e\n|if \\[ \"\\$1\" = \"[a-z]+\" \\]; then\n|fi\n|[ \t]*ldconfig\n|\n" "" rest "${text}")
    if(NOT rest STREQUAL "")
      message(FATAL_ERROR "${script} does more than call ldconfig: ${text}")
    endif()
    file(REMOVE ${tree}/DEBIAN/${script})
  endforeach()
  execute_process(COMMAND dpkg-deb --root-owner-group --build ${tree} ${package}
                  OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
  file(REMOVE_RECURSE ${tree})
endforeach()
