-- The places entry point: runs the checker over the command line with an
-- observer and writes, instead of the report, one JSON document:
--   report: one entry per report line, in order: the line as printed, its
--     code, the file as given, the name it reports (variable and jump lines)
--     and its range (all but files that do not open);
--   files: every file that parsed, in command-line order, with its sections
--     (kind, name, the name's range, the first and last line, the number of
--     body lines) and every occurrence of a name in it (name, kind
--     "variable", "talk", "word" or "satori", whether it is a definition,
--     range), in the order the analysis meets them.
-- A range is [line, first column, column after], lines from 0 and columns
-- from 0 in UTF-16 code units of the file as written.
local json = require "places.json"
local TextMap = require "places.text_map"

local Codes = {
  ["not found:"] = "not-found",
  ["syntax error:"] = "syntax-error",
  ["\"）\" expected:"] = "paren-not-closed",
  ["unused variable:"] = "unused-variable",
  ["undefined variable:"] = "undefined-variable",
  ["undefined talk:"] = "undefined-talk",
}

local maps = {}
local report = json.list()
local files = json.list()
local filesByName = {}

local observer = {}

function observer.prepared(filename, text, edits)
  maps[filename] = TextMap.new(text, edits)
end

local function sectionOf(map, kind, record, name)
  local line, start, stop = map:range(record.at, #name)
  return {
    kind = kind,
    name = name,
    range = json.list { line, start, stop },
    lines = json.list { line, map:line(record.stop - 1) },
    items = #record,
  }
end

function observer.parsed(filename, tree)
  local map = maps[filename]
  local sections = json.list()
  for _, entry in ipairs(tree) do
    if entry.talk then
      sections[#sections + 1] = sectionOf(map, "talk", entry.talk, entry.talk.talktag)
    else
      sections[#sections + 1] = sectionOf(map, "word", entry.word, entry.word.wordtag)
    end
  end
  local file = { file = filename, sections = sections, names = json.list() }
  files[#files + 1] = file
  filesByName[filename] = file
end

function observer.finding(line, kind, filename, name, position, length)
  local code = Codes[kind]
  local entry = { line = line, code = code, file = filename, name = name }
  local map = maps[filename]
  if map and position then
    if name then
      entry.range = json.list { map:range(position, length or #name) }
    else
      entry.range = json.list { map:character(position) }
    end
  end
  report[#report + 1] = entry
end

-- `length`: the bytes the name takes where it stands, when it is not written
-- out whole (a loop's counter stands as the name of its talk).
function observer.occurrence(filename, name, kind, definition, position, length)
  local map, names = maps[filename], filesByName[filename].names
  names[#names + 1] = {
    name = name,
    kind = kind,
    definition = definition,
    range = json.list { map:range(position, length or #name) },
  }
end

function observer.finish()
  io.stdout:write(json.encode { report = report, files = files }, "\n")
end

-- The checker's module from the bundle, run with the observer.
local run = package.searchers[2]("dicheck")
run(observer)
