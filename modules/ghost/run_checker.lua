-- The checker's findings for a command line, as Lua data: one run of the
-- checker's module, in the current folder, with an observer that keeps the
-- report's entries with their places (see places.report_places) and, when
-- asked, what they may have meant (places.meant).
--
-- runChecker(arguments, suggest, codePoints, times) -> entries
--   suggest: whether the entries that name something undefined also hold
--   what they may have meant (places.meant), for the page and the formats
--   for other tools; codePoints: whether columns count code points (see
--   places.text_map); times: the check's ghost.stage_times, which gains the
--   stages "checker", "places" (the observer's part of the run) and
--   "suggestions".
local ReportPlaces = require "places.report_places"
local run = require "places.run"

return function(arguments, suggest, codePoints, times)
  local places = ReportPlaces.new(codePoints)
  local firstNames
  times:measure("checker", run, {
    arguments = arguments,
    prepared = function(...) times:measure("places", places.prepared, places, ...) end,
    finding = function(...) times:measure("places", places.finding, places, ...) end,
    parsed = function() end,
    finish = function(names) firstNames = names end,
  })
  if suggest then
    times:measure("suggestions", require "places.meant", places.entries, firstNames)
  end
  return places.entries
end
