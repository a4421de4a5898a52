-- The checker's findings for a command line, as Lua data: one run of the
-- checker's module, in the current folder, with an observer that keeps the
-- report's entries with their places (see places.report_places).
--
-- runChecker(arguments, suggest, codePoints) -> entries
--   suggest: whether the entries that name something undefined also hold
--   what they may have meant (places.meant), for the page and the formats
--   for other tools; codePoints: whether columns count code points (see
--   places.text_map).
local ReportPlaces = require "places.report_places"
local run = require "places.run"

return function(arguments, suggest, codePoints)
  local places = ReportPlaces.new(codePoints)
  run {
    arguments = arguments,
    prepared = function(...) places:prepared(...) end,
    finding = function(...) places:finding(...) end,
    parsed = function() end,
    finish = function(names)
      if suggest then
        require "places.meant" (places.entries, names)
      end
    end,
  }
  return places.entries
end
