-- One JSON document for every ghost, written once all are checked:
--   { "version": the program's,
--     "ghosts": [ { "path": the ghost as given, "findings": [ ... ],
--                   "problem": why it was not checked (only then) } ] }
-- with every finding, suppressed ones marked (see ghost.tool_findings for
-- the fields of one).
local json = require "places.json"

local format = { forTools = true }

function format.finish(records, context)
  local ghosts = {}
  for i, record in ipairs(records) do
    ghosts[i] = { path = record.ghost, findings = record.findings or {}, problem = record.problem }
  end
  io.stdout:write(json.value({ version = context.version, ghosts = ghosts }), "\n")
  io.stdout:flush()
end

return format
