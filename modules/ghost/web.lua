-- The ghost module's entry point for the page and the language server,
-- which list a ghost's files and give their bytes; the module decides.
--
--   files [--folder NAME] -- PATH...
--     PATH: every file below the folder the user gave (ghost.files.choose),
--     NAME: that folder's name. Writes { "choice": the choice } or
--     { "problem": its problem } as JSON to standard output.
--   check [--suppressions FILE] [--suggestions yes] --decisions FILE -- ARGUMENT...
--     In ghost/master, with the checker's command line of a choice (or
--     { "--", path } for one file alone) and the bytes of the ghost's
--     suppressions file in FILE: writes to standard output what
--     dicheck-ghost prints, and the decisions (ghost.decisions: findings,
--     unusedDirectives, stale, and the times of the stages of the ghost
--     module's check, ghost.check) as JSON to the decisions FILE, the findings
--     with what they may have meant when --suggestions is given. A failed check
--     writes its traceback, as dicheck-ghost does, and ends with status 2.
local json = require "places.json"

-- The options before "--" (each with its value) and the words after it.
local function parse(words)
  local options, i = {}, 1
  while words[i] and words[i] ~= "--" do
    options[words[i]] = words[i + 1]
    i = i + 2
  end
  return options, table.move(words, i + 1, #words, 1, {})
end

local function writeAll(path, text)
  local file = assert(io.open(path, "wb"))
  assert(file:write(text))
  assert(file:close())
end

local modes = {}

-- Each mode loads only the modules it needs: a listing comes before every
-- check.
function modes.files(options, paths)
  local choice, problem = require("ghost.files").choose(paths, options["--folder"])
  io.stdout:write(json.value(choice and { choice = choice } or { problem = problem }), "\n")
end

function modes.check(options, arguments)
  local ghost = require "ghost"
  local ReportOutput = require "dicheck.report_output"
  local ReportPlaces = require "places.report_places"
  local Text = require "dicheck.text"
  local suppressionsText = options["--suppressions"] and assert(Text.bytes(options["--suppressions"]))
  local checked, decisions = xpcall(ghost.check, function(failure)
    return debug.traceback(failure, 2)
  end, ghost.files.ofArguments(arguments), suppressionsText, { suggest = options["--suggestions"] ~= nil })
  if not checked then
    io.stderr:write(tostring(decisions), "\n")
    os.exit(2)
  end
  if #decisions.printed > 0 then
    ReportOutput.write(table.concat(decisions.printed, ReportOutput.NewLine) .. ReportOutput.NewLine)
  end
  local function entries(list)
    local pieces = {}
    for i, entry in ipairs(list) do
      pieces[i] = ReportPlaces.json(entry)
    end
    return json.list(pieces)
  end
  writeAll(options["--decisions"], string.format('{"findings":%s,"unusedDirectives":%s,"stale":%d,"times":%s}',
    entries(decisions.findings), entries(decisions.unusedDirectives), decisions.stale, json.value(decisions.times)))
end

local words = { ... }
local mode = modes[table.remove(words, 1)]
mode(parse(words))
io.stdout:flush()
