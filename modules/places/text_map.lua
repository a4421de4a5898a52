-- Places a position of a prepared text in the file as written. The checker
-- reads a file with its comments removed (which keeps every line and every
-- column before a comment) and then applies the replace list, rule by rule,
-- which moves what follows each replacement. A map holds the text without
-- comments and each rule's replacements, and gives lines from 0 and columns
-- from 0 in UTF-16 code units, as editors count them.
local TextMap = {}
TextMap.__index = TextMap

-- text: UTF-8 with LF line ends and the LF the checker appends; edits: one
-- list per rule of triples (first replaced byte, first byte of the
-- replacement in the result, byte after the replaced ones), with `after` the
-- length of the replacement.
function TextMap.new(text, edits)
  local lineStarts = { 1 }
  for position in text:gmatch("\n()") do
    lineStarts[#lineStarts + 1] = position
  end
  return setmetatable({ text = text, edits = edits, lineStarts = lineStarts }, TextMap)
end

-- The last triple of `edits` whose replacement begins before `position`
-- (or at it, when `atStart`): its index, or 0.
local function lastEditBefore(edits, position, atStart)
  local low, high = 1, #edits // 3
  while low <= high do
    local middle = (low + high) // 2
    local start = edits[3 * middle - 1]
    if start < position or (atStart and start == position) then
      low = middle + 1
    else
      high = middle - 1
    end
  end
  return high
end

-- The position in the text without comments that a position of the prepared
-- text comes from. A start inside a replacement goes to the start of what
-- was replaced, an end (the position after a range) to its end.
function TextMap:source(position, isEnd)
  local edits = self.edits
  for rule = #edits, 1, -1 do
    local triples = edits[rule]
    local j = lastEditBefore(triples, position, not isEnd)
    if j > 0 then
      local replacedStart, start, replacedStop = triples[3 * j - 2], triples[3 * j - 1], triples[3 * j]
      local stop = start + triples.after
      if position < stop or (isEnd and position == stop) then
        position = isEnd and replacedStop or replacedStart
      else
        position = replacedStop + (position - stop)
      end
    end
  end
  return math.min(position, #self.text)
end

-- UTF-16 code units of a UTF-8 piece: one per character, two for the
-- characters of four bytes.
local function utf16Length(piece)
  local _, characters = piece:gsub("[^\128-\191]", "")
  local _, astral = piece:gsub("[\240-\247]", "")
  return characters + astral
end

-- Line (from 0) and UTF-16 column (from 0) of a position of the text. The
-- last column found is kept, so that the places of one long line, asked in
-- order, are counted once.
function TextMap:lineAndColumn(position)
  local starts = self.lineStarts
  local low, high = 1, #starts
  while low < high do
    local middle = (low + high + 1) // 2
    if starts[middle] <= position then
      low = middle
    else
      high = middle - 1
    end
  end
  local from, units = starts[low], 0
  local last = self.last
  if last and last.line == low and last.position <= position then
    from, units = last.position, last.units
  end
  units = units + utf16Length(self.text:sub(from, position - 1))
  self.last = { line = low, position = position, units = units }
  return low - 1, units
end

-- The place of `length` bytes at `position` of the prepared text: line,
-- first column and the column after, on one line: a name that goes on over
-- a line end (a call's argument may) is placed up to the end of its first
-- line.
function TextMap:range(position, length)
  local line, start = self:lineAndColumn(self:source(position, false))
  local endLine, stop = self:lineAndColumn(self:source(position + length, true))
  if endLine ~= line then
    local lineEnd = self.lineStarts[line + 2]
    _, stop = self:lineAndColumn(lineEnd and lineEnd - 1 or #self.text)
  end
  return line, start, math.max(start, stop)
end

-- The place of the character at `position` of the prepared text, as the
-- place of a syntax error: nothing wide at a line's end or the text's end.
function TextMap:character(position)
  local source = self:source(position, false)
  local line, start = self:lineAndColumn(source)
  local byte = self.text:byte(source)
  local width = 0
  if byte and byte ~= 10 then
    width = (byte >= 0xF0 and byte <= 0xF4) and 2 or 1
  end
  return line, start, start + width
end

-- The line of a position of the prepared text.
function TextMap:line(position)
  return (self:lineAndColumn(self:source(position, false)))
end

return TextMap
