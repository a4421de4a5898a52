-- On Windows the checker names a file in the system's code page, as
-- dicheck.exe does, and its report keeps that name byte for byte; that code
-- page is taken as CP932, as the report's own conversion takes it. The
-- suppressions file and the formats for other tools are UTF-8 on every
-- system, so that one file serves Windows, Linux, the page and the editor.
--
-- utf8Names.name(name) -> a name of the system (a file, a folder as given)
--   in UTF-8: the name itself but on Windows.
-- utf8Names.entries(entries): each report entry (places.report_places) or
--   unused directive's (ghost.decisions) whose file name is not ASCII gets
--   the line with that name in UTF-8 as `lineInUtf8`, and the name as
--   `fileInUtf8`; changed in place.
local conv = require "conv"
local reportName = require "dicheck.report_name"

local Windows = package.config:sub(1, 1) == "\\"

local utf8Names = {}

-- The field of the line that holds the file name: after "at" and the name
-- in variable, jump and choice lines, else right after the first field.
local FileField = {
  ["unused-variable"] = 4,
  ["undefined-variable"] = 4,
  ["undefined-talk"] = 4,
  ["undefined-choice"] = 4,
}

local function inUtf8(name)
  return name:find("[\128-\255]") and conv.conv(name, "UTF-8", "CP932")
end

function utf8Names.name(name)
  return Windows and inUtf8(name) or name
end

function utf8Names.entries(entries)
  if not Windows then
    return
  end
  for _, entry in ipairs(entries) do
    entry.fileInUtf8 = inUtf8(entry.file) or nil
    local name = reportName(entry.file)
    local nameInUtf8 = inUtf8(name)
    if nameInUtf8 then
      local fields = {}
      for field in (entry.line .. "\t"):gmatch("([^\t]*)\t") do
        fields[#fields + 1] = field
      end
      local at = FileField[entry.code] or 2
      if fields[at] == name then
        fields[at] = nameInUtf8
        entry.lineInUtf8 = table.concat(fields, "\t")
      end
    end
  end
end

return utf8Names
