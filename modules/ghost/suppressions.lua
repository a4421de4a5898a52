-- The suppressions file of a ghost, dicheck-suppressions.txt in its folder:
-- one entry a line, the report line of a finding without its place, sorted
-- by bytes and kept when equal; an entry suppresses one finding of its line.
--
-- suppressions.Name: the file's name.
-- suppressions.entryOf(finding) -> the entry of a report entry
--   (places.report_places): its line (lineInUtf8 when it has one, see
--   ghost.utf8_names) without its last field (N行目) for
--   variable, jump and choice lines, without "before line N col M" for
--   syntax-error and paren-not-closed lines, the whole line otherwise.
-- suppressions.read(text) -> list of the file's entries, in its order
--   (CR LF read as LF, a leading byte-order mark and empty lines left out).
-- suppressions.write(findings) -> the file's text for these findings.
-- suppressions.apply(findings, entries) -> stale
--   Marks `suppressed = true` on as many findings of each entry, in report
--   order, as the entries hold it; stale: how many entries matched nothing.
-- suppressions.prune(text, findings) -> the file's text without the entries
--   that match nothing (the last ones of a line when there are more than
--   findings), every other line as it was; nil when none is stale.
local suppressions = {}

suppressions.Name = "dicheck-suppressions.txt"

local Placed = {
  ["unused-variable"] = "^(.*)\t[^\t]*$",
  ["undefined-variable"] = "^(.*)\t[^\t]*$",
  ["undefined-talk"] = "^(.*)\t[^\t]*$",
  ["undefined-choice"] = "^(.*)\t[^\t]*$",
  ["syntax-error"] = "^(.*)\tbefore\tline\t%d+\tcol\t%d+$",
  ["paren-not-closed"] = "^(.*)\tbefore\tline\t%d+\tcol\t%d+$",
}

function suppressions.entryOf(finding)
  local pattern = Placed[finding.code]
  local line = finding.lineInUtf8 or finding.line
  return pattern and line:match(pattern) or line
end

local BOM = "\239\187\191"

-- Each line of the text with its line end, or "" for the last one when the
-- text ends with one.
local function lines(text)
  if text:sub(1, #BOM) == BOM then
    text = text:sub(#BOM + 1)
  end
  return text:gmatch("([^\n]*\n?)")
end

local function entryOfLine(line)
  local entry = line:gsub("\n$", ""):gsub("\r$", "")
  return entry
end

function suppressions.read(text)
  local entries = {}
  for line in lines(text) do
    local entry = entryOfLine(line)
    if entry ~= "" then
      entries[#entries + 1] = entry
    end
  end
  return entries
end

function suppressions.write(findings)
  local entries = {}
  for i, finding in ipairs(findings) do
    entries[i] = suppressions.entryOf(finding)
  end
  -- The host never sets a locale: strings compare by their bytes.
  table.sort(entries)
  if #entries == 0 then
    return ""
  end
  return table.concat(entries, "\n") .. "\n"
end

local function counts(entries)
  local count = {}
  for _, entry in ipairs(entries) do
    count[entry] = (count[entry] or 0) + 1
  end
  return count
end

function suppressions.apply(findings, entries)
  local left = counts(entries)
  for _, finding in ipairs(findings) do
    local entry = suppressions.entryOf(finding)
    local count = left[entry]
    if count and count > 0 then
      finding.suppressed = true
      left[entry] = count - 1
    end
  end
  local stale = 0
  for _, count in pairs(left) do
    stale = stale + count
  end
  return stale
end

function suppressions.prune(text, findings)
  local room = {}
  for _, finding in ipairs(findings) do
    local entry = suppressions.entryOf(finding)
    room[entry] = (room[entry] or 0) + 1
  end
  local kept, dropped = {}, false
  if text:sub(1, #BOM) == BOM then
    kept[1] = BOM
  end
  for line in lines(text) do
    local entry = entryOfLine(line)
    if entry == "" or (room[entry] or 0) > 0 then
      if entry ~= "" then
        room[entry] = room[entry] - 1
      end
      kept[#kept + 1] = line
    else
      dropped = true
    end
  end
  return dropped and table.concat(kept) or nil
end

return suppressions
