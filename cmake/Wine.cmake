# Windows programs built here run under Wine: tests start them through the
# wrapper this makes, in a prefix of the build tree's own, created once at
# build time (its first start takes seconds, and tests must not race on it).
find_program(WINE_PROGRAM wine REQUIRED)
set(WINE_PREFIX ${CMAKE_BINARY_DIR}/wineprefix)
set(WINE_RUN ${CMAKE_BINARY_DIR}/wine-run)
configure_file(${CMAKE_CURRENT_LIST_DIR}/wine-run.in ${WINE_RUN} @ONLY
  FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CMAKE_CROSSCOMPILING_EMULATOR ${WINE_RUN})

add_custom_command(OUTPUT ${WINE_PREFIX}/system.reg
  COMMAND ${WINE_RUN} wineboot --init
  COMMAND ${CMAKE_COMMAND} -E env WINEPREFIX=${WINE_PREFIX} wineserver --wait
  COMMENT "Creating the Wine prefix"
  VERBATIM)
add_custom_target(wine_prefix ALL DEPENDS ${WINE_PREFIX}/system.reg)
