# Run by CPack once it has staged the program folder, before makensis: the simulated board's
# component, stripped and (with a certificate) signed as in its zip, installed into a folder of its
# own beside the staging. The setup program takes its ZB7730.dll from there, so that neither the
# program folder's files nor the uninstaller's list of them name it: the uninstaller removes it
# only by its description, never a maker's ZB7730.dll of the same name.
set(stage ${CPACK_TOPLEVEL_DIRECTORY}/simulator)
file(REMOVE_RECURSE ${stage})
execute_process(COMMAND ${CPACK_TORVA_CMAKE_COMMAND} --install ${CPACK_TORVA_BUILD_DIR}
                        --component simulator --strip --prefix ${stage}
                OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
set(CPACK_NSIS_TORVA_SIMULATOR_DLL ${stage}/ZB7730.dll)
