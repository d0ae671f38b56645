# Read by CPack as it runs, in the signing settings of that run: with a certificate given, makensis
# has the uninstaller signed before packing it and the setup program signed once it is written,
# each by scripts/sign-windows, and stops if that fails.
if(CPACK_GENERATOR STREQUAL "NSIS"
   AND NOT "$ENV{TORVA_SIGNING_CERT}$ENV{TORVA_SIGNING_PASSWORD_FILE}" STREQUAL "")
  set(CPACK_NSIS_TORVA_SIGNING "!uninstfinalize '\"${CPACK_TORVA_SIGN_WINDOWS}\" \"%1\"' = 0
!finalize '\"${CPACK_TORVA_SIGN_WINDOWS}\" \"%1\"' = 0")
endif()
