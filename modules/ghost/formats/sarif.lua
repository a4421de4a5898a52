-- A SARIF 2.1.0 log for code scanning, written once every ghost is
-- checked: one run of the tool "dicheck", with a rule for every code and a
-- result for every finding of every ghost, suppressed ones marked as
-- suppressed in the suppressions file ("external") or by a directive
-- ("inSource"). Columns count code points; a ghost that was not checked is
-- a notification of the run's invocation, which then did not succeed.
local json = require "places.json"

local sarif = { forTools = true }

-- The rules, in the order of their indexes, with their default level and a
-- short description, which stays English.
local Rules = {
  { "not-found", "error", "A file that cannot be opened or read" },
  { "syntax-error", "error", "A dictionary that stops being valid SATORI" },
  { "paren-not-closed", "error", "A \"（\" that is never closed" },
  { "unused-variable", "warning", "A variable that is set but never read" },
  { "undefined-variable", "warning", "A variable that is read but never set" },
  { "undefined-talk", "warning", "A jump to a talk that no dictionary has" },
  { "undefined-choice", "warning", "A choice whose ID names a talk that no dictionary has" },
  { "unused-directive", "warning", "A ＃dicheck- directive that covers nothing or names an unknown code" },
}

local RuleIndex = {}
for i, rule in ipairs(Rules) do
  RuleIndex[rule[1]] = i - 1
end

local Suppressions = { file = "external", directive = "inSource" }

local function percentEncoded(text)
  return (text:gsub("[^%w%-%._~/]", function(c) return string.format("%%%02X", c:byte()) end))
end

-- A path as a URI reference: every byte but the unreserved ones and "/"
-- percent-encoded; an absolute path as a file URI.
local function uriOf(path)
  local drive, rest = path:match("^(%a:)(/.*)$")
  if drive then
    return "file:///" .. drive .. percentEncoded(rest)
  elseif path:sub(1, 2) == "//" then
    return "file:" .. percentEncoded(path)
  elseif path:sub(1, 1) == "/" then
    return "file://" .. percentEncoded(path)
  end
  return percentEncoded(path)
end

local function resultOf(finding)
  local result = {
    ruleId = finding.code,
    ruleIndex = RuleIndex[finding.code],
    level = finding.severity,
    message = { text = finding.message },
    locations = { {
      physicalLocation = {
        artifactLocation = { uri = uriOf(finding.file) },
        region = { startLine = finding.line, startColumn = finding.column, endLine = finding.endLine,
          endColumn = finding.endColumn },
      },
    } },
  }
  if finding.suppressed then
    result.suppressions = { { kind = Suppressions[finding.suppressed] } }
  end
  return result
end

function sarif.finish(records, context)
  local rules, results, notifications = {}, {}, {}
  for i, rule in ipairs(Rules) do
    rules[i] = { id = rule[1], shortDescription = { text = rule[3] }, defaultConfiguration = { level = rule[2] } }
  end
  for _, record in ipairs(records) do
    for _, finding in ipairs(record.findings or {}) do
      results[#results + 1] = resultOf(finding)
    end
    if record.problem then
      notifications[#notifications + 1] = { level = "error", message = { text = record.ghost .. ": " .. record.problem } }
    end
  end
  local invocation = { executionSuccessful = #notifications == 0 }
  if #notifications > 0 then
    invocation.toolExecutionNotifications = notifications
  end
  local log = {
    ["$schema"] = "https://json.schemastore.org/sarif-2.1.0.json",
    version = "2.1.0",
    runs = { {
      tool = { driver = { name = "dicheck", version = context.version, rules = rules } },
      language = context.language,
      columnKind = "unicodeCodePoints",
      invocations = { invocation },
      results = results,
    } },
  }
  io.stdout:write(json.value(log), "\n")
  io.stdout:flush()
end

return sarif
