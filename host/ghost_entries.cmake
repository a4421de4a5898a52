# The ghost module and its parts, for dicheck-ghost and the web build.
set(DICHECK_GHOST_MODULE_ENTRIES
  ghost.init             ${PROJECT_SOURCE_DIR}/modules/ghost/init.lua
  ghost.files            ${PROJECT_SOURCE_DIR}/modules/ghost/files.lua
  ghost.directive_reader ${PROJECT_SOURCE_DIR}/modules/ghost/directive_reader.lua
  ghost.directives       ${PROJECT_SOURCE_DIR}/modules/ghost/directives.lua
  ghost.suppressions     ${PROJECT_SOURCE_DIR}/modules/ghost/suppressions.lua
  ghost.utf8_names       ${PROJECT_SOURCE_DIR}/modules/ghost/utf8_names.lua
  ghost.decisions        ${PROJECT_SOURCE_DIR}/modules/ghost/decisions.lua
  ghost.run_checker      ${PROJECT_SOURCE_DIR}/modules/ghost/run_checker.lua
  ghost.stage_times      ${PROJECT_SOURCE_DIR}/modules/ghost/stage_times.lua
)

# The modules of dicheck-ghost besides the product's: its command line, the
# language of its messages, the findings for other tools and the formats
# that write them, the ghost module and its parts, the version, the report's
# places with what findings may have meant, and the folders module (with the
# user's language on Windows).
include(${CMAKE_CURRENT_LIST_DIR}/places_entries.cmake)
set(DICHECK_GHOST_VERSION_LUA ${CMAKE_BINARY_DIR}/ghost_version.lua)
file(CONFIGURE OUTPUT ${DICHECK_GHOST_VERSION_LUA}
  CONTENT "-- The program's version, written by the build.\nreturn \"${PROJECT_VERSION}\"\n")
set(DICHECK_GHOST_ENTRIES
  ghost.main             ${PROJECT_SOURCE_DIR}/modules/ghost/main.lua
  ghost.command          ${PROJECT_SOURCE_DIR}/modules/ghost/command.lua
  ghost.language         ${PROJECT_SOURCE_DIR}/modules/ghost/language.lua
  ghost.tool_path        ${PROJECT_SOURCE_DIR}/modules/ghost/tool_path.lua
  ghost.tool_findings    ${PROJECT_SOURCE_DIR}/modules/ghost/tool_findings.lua
  ghost.formats          ${PROJECT_SOURCE_DIR}/modules/ghost/formats/init.lua
  ghost.formats.report   ${PROJECT_SOURCE_DIR}/modules/ghost/formats/report.lua
  ghost.formats.line     ${PROJECT_SOURCE_DIR}/modules/ghost/formats/line.lua
  ghost.formats.github   ${PROJECT_SOURCE_DIR}/modules/ghost/formats/github.lua
  ghost.formats.json     ${PROJECT_SOURCE_DIR}/modules/ghost/formats/json.lua
  ghost.formats.sarif    ${PROJECT_SOURCE_DIR}/modules/ghost/formats/sarif.lua
  ${DICHECK_GHOST_MODULE_ENTRIES}
  ghost.master_folder    ${PROJECT_SOURCE_DIR}/modules/ghost/master_folder.lua
  ghost.version          ${DICHECK_GHOST_VERSION_LUA}
  ${DICHECK_REPORT_PLACES_ENTRIES}
  ${DICHECK_MEANT_ENTRIES}
  folders                NATIVE:luaopen_folders
)
if(WIN32)
  list(APPEND DICHECK_GHOST_ENTRIES user_language NATIVE:luaopen_user_language)
endif()
