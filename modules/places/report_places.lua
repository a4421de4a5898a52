-- The report's lines with their places, as Lua data, from the observer calls
-- of a run (see places.run): `prepared` keeps a map of every prepared text,
-- `finding` adds one entry per report line, in order:
--   { line = the line as printed, code = its code (places.codes),
--     file = the file as given, name = the name it reports (variable, jump
--     and choice lines) or nil,
--     range = { first line, first column, last line, column after } or nil
--       for files that do not open; lines from 0 and columns from 0 in
--       UTF-16 code units of the file as written }
-- ReportPlaces.json(entry): an entry as JSON text, with the flags `covered`
--   and `suppressed` that the ghost module adds when they are set, the
--   `unknownCodes` of an unused directive where it gives them,
--   `suggestions` and `readsAsText` where they were asked for (places.meant),
--   and `messages`: language -> what the entry says (places.messages).
local Codes = require "places.codes"
local TextMap = require "places.text_map"
local json = require "places.json"
local messages = require "places.messages"

local format = string.format

local ReportPlaces = {}
ReportPlaces.__index = ReportPlaces

-- codePoints: whether columns count code points instead (see
-- places.text_map).
function ReportPlaces.new(codePoints)
  return setmetatable({ maps = {}, entries = {}, codePoints = codePoints }, ReportPlaces)
end

function ReportPlaces:prepared(filename, text, edits)
  self.maps[filename] = TextMap.new(text, edits, self.codePoints)
end

function ReportPlaces:finding(line, kind, filename, name, position, length)
  local range
  local map = self.maps[filename]
  if map and position then
    if name then
      range = { map:range(position, length or #name) }
    else
      range = { map:character(position) }
    end
  end
  local entries = self.entries
  entries[#entries + 1] = { line = line, code = Codes[kind], file = filename, name = name, range = range }
end

function ReportPlaces.json(entry)
  local text = format('"line":%s,"code":"%s","file":%s', json.string(entry.line), entry.code, json.string(entry.file))
  if entry.name then
    text = text .. ',"name":' .. json.string(entry.name)
  end
  local range = entry.range
  if range then
    text = text .. format(',"range":[%d,%d,%d,%d]', range[1], range[2], range[3], range[4])
  end
  if entry.covered then
    text = text .. ',"covered":true'
  end
  if entry.suppressed then
    text = text .. ',"suppressed":true'
  end
  for _, key in ipairs({ "suggestions", "unknownCodes" }) do
    local list = entry[key]
    if list then
      local items = {}
      for i, item in ipairs(list) do
        items[i] = json.string(item)
      end
      text = text .. ',"' .. key .. '":' .. json.list(items)
    end
  end
  if entry.readsAsText ~= nil then
    text = text .. ',"readsAsText":' .. tostring(entry.readsAsText)
  end
  local said = {}
  for _, language in ipairs(messages.Languages) do
    said[language] = messages.of(entry, language)
  end
  return "{" .. text .. ',"messages":' .. json.value(said) .. "}"
end

return ReportPlaces
