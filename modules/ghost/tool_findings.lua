-- A ghost's findings as other tools take them: every finding of the
-- ghost module's decisions, suppressed ones marked, then the unused
-- directives, each with its place in the file as it is on disk (lines and
-- columns from 1, columns in code points, the end one past the last
-- character), its severity and what it says.
--
-- toolFindings(decisions, where, language) -> list of
--   { file = the file's path (ghost.tool_path), line, column, endLine,
--     endColumn, code, severity = "error" | "warning", message (the
--     sentence with the names it may have meant, places.messages), name and
--     tag (json.Null where the line has none), reportLine (as the report
--     prints it, in UTF-8), suggestions (a list, maybe empty),
--     suppressed = false | "file" | "directive" }
--   decisions: of a check with code-point columns and suggestions;
--   where: { ghost = the ghost as given, in UTF-8, inside = "ghost/master"
--   or "" }; language: "ja" or "en".
-- A line without a place (a file that does not open) is placed at line 1,
-- column 1.
local json = require "places.json"
local messages = require "places.messages"
local fieldsOf = require "places.report_fields"
local toolPath = require "ghost.tool_path"

local Errors = { ["not-found"] = true, ["syntax-error"] = true, ["paren-not-closed"] = true }
local Nowhere = { 0, 0, 0, 0 }

local function suppressedBy(entry)
  if entry.covered then
    return "directive"
  end
  return entry.suppressed and "file" or false
end

local function toolFinding(entry, where, language)
  local range = entry.range or Nowhere
  return {
    file = toolPath(where.ghost, where.inside, entry.fileInUtf8 or entry.file),
    line = range[1] + 1,
    column = range[2] + 1,
    endLine = range[3] + 1,
    endColumn = range[4] + 1,
    code = entry.code,
    severity = Errors[entry.code] and "error" or "warning",
    message = messages.text(entry, language),
    name = entry.name or json.Null,
    tag = fieldsOf(entry).tag or json.Null,
    reportLine = entry.lineInUtf8 or entry.line,
    suggestions = entry.suggestions or {},
    suppressed = suppressedBy(entry),
  }
end

return function(decisions, where, language)
  local findings = {}
  for _, entry in ipairs(decisions.findings) do
    findings[#findings + 1] = toolFinding(entry, where, language)
  end
  for _, entry in ipairs(decisions.unusedDirectives) do
    findings[#findings + 1] = toolFinding(entry, where, language)
  end
  return findings
end
