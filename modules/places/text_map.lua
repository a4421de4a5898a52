-- Places a position of a prepared text in the file as written. The checker
-- reads a file with its comments removed (which keeps every line and every
-- column before a comment) and then applies the replace list, rule by rule,
-- which moves what follows each replacement. A map holds the text without
-- comments and each rule's replacements, and gives lines from 0 and columns
-- from 0 in UTF-16 code units, as editors count them, or in code points, as
-- compilers' messages and SARIF count them.
local TextMap = {}
TextMap.__index = TextMap

-- text: UTF-8 with LF line ends and the LF the checker appends; edits: one
-- list per rule of triples (first replaced byte, first byte of the
-- replacement in the result, byte after the replaced ones), with `after` the
-- length of the replacement; codePoints: whether columns count code points
-- instead of UTF-16 code units.
function TextMap.new(text, edits, codePoints)
  return setmetatable({ text = text, edits = edits, wide = codePoints and 1 or 2 }, TextMap)
end

-- Where the lines begin, and whether the text is UTF-8 whose characters
-- count one each (in UTF-16, none of four bytes): found when a place of the
-- text is first asked for, since most files of a run have none.
-- (Plain searches run at the speed of the C library; a pattern with a
-- class tries each byte in turn.)
function TextMap:lines()
  local lineStarts = self.lineStarts
  if not lineStarts then
    local text, find = self.text, string.find
    lineStarts = { 1 }
    local lineEnd = find(text, "\n", 1, true)
    while lineEnd do
      lineStarts[#lineStarts + 1] = lineEnd + 1
      lineEnd = find(text, "\n", lineEnd + 1, true)
    end
    self.lineStarts = lineStarts
    self.plain = utf8.len(text) ~= nil and (self.wide == 1 or not (find(text, "\240", 1, true)
      or find(text, "\241", 1, true) or find(text, "\242", 1, true) or find(text, "\243", 1, true)
      or find(text, "\244", 1, true)))
  end
  return lineStarts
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
  if #edits == 0 then
    return math.min(position, #self.text)
  end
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

-- Characters of bytes `from` to `to` of a text as a browser or an editor
-- decodes UTF-8, counted `wide` for those of four bytes (2 for UTF-16 code
-- units, 1 for code points), one for every other, and one U+FFFD for each
-- byte or piece of a sequence that is no UTF-8 (the longest start of a
-- sequence that could still be valid).
local function decodedLength(text, from, to, wide)
  local units, needed, seen, lower, upper = 0, 0, 0, 0x80, 0xBF
  local i = from
  while i <= to do
    local b = text:byte(i)
    if needed == 0 then
      if b < 0x80 then
        units = units + 1
      elseif b >= 0xC2 and b <= 0xDF then
        needed = 1
      elseif b >= 0xE0 and b <= 0xEF then
        needed = 2
        lower = b == 0xE0 and 0xA0 or 0x80
        upper = b == 0xED and 0x9F or 0xBF
      elseif b >= 0xF0 and b <= 0xF4 then
        needed = 3
        lower = b == 0xF0 and 0x90 or 0x80
        upper = b == 0xF4 and 0x8F or 0xBF
      else
        units = units + 1
      end
      i = i + 1
    elseif b < lower or b > upper then
      -- The sequence so far is one U+FFFD; this byte starts afresh.
      units, needed, seen, lower, upper = units + 1, 0, 0, 0x80, 0xBF
    else
      seen, lower, upper = seen + 1, 0x80, 0xBF
      if seen == needed then
        units = units + (needed == 3 and wide or 1)
        needed, seen = 0, 0
      end
      i = i + 1
    end
  end
  return units + (needed > 0 and 1 or 0)
end

-- The columns that bytes `from` to `to` take: counted by the library where
-- the whole text is UTF-8 and, for UTF-16, holds no character of four
-- bytes, which is nearly always so.
function TextMap:units(from, to)
  if self.plain then
    return utf8.len(self.text, from, to)
  end
  return decodedLength(self.text, from, to, self.wide)
end

-- Line (from 0) and column (from 0) of a position of the text. Places
-- are mostly asked in the order of the text: the line is looked for a few
-- lines on from the last one first, and the last column found is kept, so
-- that the places of one long line are counted once.
function TextMap:lineAndColumn(position)
  local starts = self:lines()
  local low, high = 1, #starts
  local last, found = self.lastLine, false
  if last and starts[last] <= position then
    local limit = math.min(last + 8, #starts)
    while last < limit and starts[last + 1] <= position do
      last = last + 1
    end
    found = last == #starts or starts[last + 1] > position
    low = last
  end
  if not found then
    low = 1
    while low < high do
      local middle = (low + high + 1) // 2
      if starts[middle] <= position then
        low = middle
      else
        high = middle - 1
      end
    end
  end
  local from, units = starts[low], 0
  if self.lastLine == low and self.lastPosition <= position then
    from, units = self.lastPosition, self.lastUnits
  end
  if from < position then
    units = units + self:units(from, position - 1)
  end
  self.lastLine, self.lastPosition, self.lastUnits = low, position, units
  return low - 1, units
end

-- The place of `length` bytes at `position` of the prepared text: first
-- line, first column, last line and the column after. A name that goes on
-- over a line end (a reference's lines are one line) ends on a later line.
function TextMap:range(position, length)
  local from = self:source(position, false)
  local to = self:source(position + length, true)
  local line, start = self:lineAndColumn(from)
  if to <= from then
    return line, start, line, start
  end
  local lineEnd = (self.lineStarts[line + 2] or #self.text + 1) - 1
  if to > lineEnd then
    local endLine, stop = self:lineAndColumn(to)
    return line, start, endLine, stop
  end
  local stop = start + self:units(from, to - 1)
  -- The next place on this line is counted on from here.
  self.lastPosition, self.lastUnits = to, stop
  return line, start, line, stop
end

-- The place of the character at `position` of the prepared text, as the
-- place of a syntax error (a range as above, on one line): nothing wide at a line's end or the text's end.
-- A position inside a character (a matcher may stop after its first byte)
-- places the whole character.
function TextMap:character(position)
  local text = self.text
  local source = self:source(position, false)
  local first = source
  while first > source - 3 and (text:byte(first) or 0) >= 0x80 and text:byte(first) <= 0xBF
      and (text:byte(first - 1) or 10) >= 0x80 do
    first = first - 1
  end
  if first < source and (text:byte(first) or 0) < 0xC0 then
    first = source
  end
  local line, start = self:lineAndColumn(first)
  local byte = text:byte(first)
  if not byte or byte == 10 then
    return line, start, line, start
  end
  local lineEnd = (self.lineStarts[line + 2] or #text + 1) - 1
  local stop = first + 1
  while stop < lineEnd and stop < first + 4 and text:byte(stop) >= 0x80 and text:byte(stop) <= 0xBF do
    stop = stop + 1
  end
  return line, start, line, start + self:units(first, stop - 1)
end

-- The line of a position of the prepared text.
function TextMap:line(position)
  return (self:lineAndColumn(self:source(position, false)))
end

return TextMap
