# The modules of the places and findings entry points, which the web build
# bundles beside the product's: the two entry modules, the observer that
# writes the places document, its JSON writer and its map from the prepared
# text to the file as written.
set(DICHECK_PLACES_ENTRIES
  places.init     ${PROJECT_SOURCE_DIR}/modules/places/init.lua
  places.findings ${PROJECT_SOURCE_DIR}/modules/places/findings.lua
  places.observer ${PROJECT_SOURCE_DIR}/modules/places/observer.lua
  places.json     ${PROJECT_SOURCE_DIR}/modules/places/json.lua
  places.text_map ${PROJECT_SOURCE_DIR}/modules/places/text_map.lua
)
