-- The checker's findings for a command line, as Lua data: one run of the
-- checker's module, in the current folder, with an observer that keeps the
-- report's entries with their places (see places.report_places).
--
-- runChecker(arguments) -> entries
local ReportPlaces = require "places.report_places"
local run = require "places.run"

return function(arguments)
  local places = ReportPlaces.new()
  run {
    arguments = arguments,
    prepared = function(...) places:prepared(...) end,
    finding = function(...) places:finding(...) end,
    parsed = function() end,
    finish = function() end,
  }
  return places.entries
end
