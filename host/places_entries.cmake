# The modules that place the report's lines as Lua data (the places
# entry points and dicheck-ghost): the codes of the lines, the entries with
# their places (and as JSON, with its writer), what they say (with the values
# read back from a line), the run of the checker with an observer, and the
# map from the prepared text to the file as written.
set(DICHECK_REPORT_PLACES_ENTRIES
  places.codes         ${PROJECT_SOURCE_DIR}/modules/places/codes.lua
  places.json          ${PROJECT_SOURCE_DIR}/modules/places/json.lua
  places.messages      ${PROJECT_SOURCE_DIR}/modules/places/messages.lua
  places.report_fields ${PROJECT_SOURCE_DIR}/modules/places/report_fields.lua
  places.report_places ${PROJECT_SOURCE_DIR}/modules/places/report_places.lua
  places.run           ${PROJECT_SOURCE_DIR}/modules/places/run.lua
  places.text_map      ${PROJECT_SOURCE_DIR}/modules/places/text_map.lua
)

# What a finding may have meant (the places entry points and dicheck-ghost's
# formats).
set(DICHECK_MEANT_ENTRIES
  places.meant    ${PROJECT_SOURCE_DIR}/modules/places/meant.lua
  suggestions     ${PROJECT_SOURCE_DIR}/modules/suggestions.lua
)

# The modules of the places and findings entry points, which the web build
# bundles beside the product's: the two entry modules, the observer that
# writes the places document, and what a finding may have meant.
set(DICHECK_PLACES_ENTRIES
  places.init     ${PROJECT_SOURCE_DIR}/modules/places/init.lua
  places.findings ${PROJECT_SOURCE_DIR}/modules/places/findings.lua
  places.observer ${PROJECT_SOURCE_DIR}/modules/places/observer.lua
  ${DICHECK_MEANT_ENTRIES}
  ${DICHECK_REPORT_PLACES_ENTRIES}
)
