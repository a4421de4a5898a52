-- The places of a run: runs the checker over the command line with an
-- observer and writes, instead of the report, one JSON document:
--   report: one entry per report line, in order: the line as printed, its
--     code, the file as given, the name it reports (variable and jump lines)
--     and its range (all but files that do not open); when suggestions are
--     asked for, for an undefined variable, talk or choice the defined
--     names it may have meant (suggestions, see the suggestions module),
--     and for an undefined variable whether its name reads as text
--     (readsAsText);
--   files: when names are asked for, every file that parsed, in command-line
--     order, with its sections (kind, name, the name's range, the first and
--     last line, the number of body lines) and every occurrence of a name in
--     it (name, kind "variable", "talk", "word" or "satori", whether it is a
--     definition, range), in the order the analysis meets them; else empty.
-- A range is [first line, first column, last line, column after], lines
-- from 0 and columns from 0 in UTF-16 code units of the file as written; the
-- last line is the first but for a name whose reference goes on over a line
-- end.
local json = require "places.json"
local ReportPlaces = require "places.report_places"
local run = require "places.run"
local meant = require "places.meant"

local format = string.format

local function sectionOf(map, kind, record, name)
  local line, start, endLine, stop = map:range(record.at, #name)
  return format('{"kind":"%s","name":%s,"range":[%d,%d,%d,%d],"lines":[%d,%d],"items":%d}',
    kind, json.string(name), line, start, endLine, stop, line, map:line(record.stop - 1), #record)
end

-- An observer that gathers the document's pieces: the report's entries (with
-- `suggest`, with what they may have meant) and, with `names`, per file that
-- parsed, in order, its sections and its occurrences.
local function newObserver(names, suggest)
  local places = ReportPlaces.new()
  local maps, files, namesOf = places.maps, {}, {}
  local observer = {}

  function observer.prepared(filename, text, edits)
    places:prepared(filename, text, edits)
  end

  function observer.finding(...)
    places:finding(...)
  end

  if names then
    function observer.parsed(filename, tree)
      local map = maps[filename]
      local sections = {}
      for i, entry in ipairs(tree) do
        if entry.talk then
          sections[i] = sectionOf(map, "talk", entry.talk, entry.talk.talktag)
        else
          sections[i] = sectionOf(map, "word", entry.word, entry.word.wordtag)
        end
      end
      local occurrences = {}
      files[#files + 1] = { filename = filename, sections = sections, names = occurrences }
      namesOf[filename] = occurrences
    end

    -- `length`: the bytes the name takes where it stands, when it is not the
    -- name itself (a loop's counter stands as the name of its talk).
    function observer.occurrence(filename, name, kind, definition, position, length)
      local occurrences = namesOf[filename]
      occurrences[#occurrences + 1] = format('{"name":%s,"kind":"%s","definition":%s,"range":[%d,%d,%d,%d]}',
        json.string(name), kind, definition and "true" or "false", maps[filename]:range(position, length or #name))
    end
  else
    function observer.parsed() end
  end

  -- `firstNames`: the first pass's names, from which the suggestions come.
  function observer.finish(firstNames)
    if suggest then
      meant(places.entries, firstNames)
    end
    local report = {}
    for i, entry in ipairs(places.entries) do
      report[i] = ReportPlaces.json(entry)
    end
    local out = { '{"report":', json.list(report), ',"files":[' }
    for i, file in ipairs(files) do
      out[#out + 1] = format('%s{"file":%s,"sections":%s,"names":%s}', i > 1 and "," or "",
        json.string(file.filename), json.list(file.sections), json.list(file.names))
    end
    out[#out + 1] = "]}\n"
    io.stdout:write(table.concat(out))
    -- All of it reaches the caller before the run returns, whatever the
    -- buffering of the output.
    io.stdout:flush()
  end

  return observer
end

-- Runs the checker's module with an observer; `names`: whether the document
-- holds the files' sections and names, which the report's places do not need
-- and which take most of the time; `suggest`: whether the report's entries
-- hold what their findings may have meant, which takes some time too.
return function(names, suggest)
  run(newObserver(names, suggest))
end
