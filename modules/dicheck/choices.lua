-- The choices a talk line offers, for the analysis to look their IDs up
-- among the talks.
--
-- SATORI turns a line "＿label<TAB>ID" into "\q[label,ID]" ("\q[label,label]"
-- without a tab), and SSP sends the second field of a "\q[…]" it shows as the
-- choice's ID. Both forms are therefore read alike: the fields are split at
-- "," (a field in double quotes keeps its commas) and the second one is the
-- ID.
--
-- A line is a list of element records as the grammar makes them: runs of text
-- (`name`) and references (`var`), each with `at`, the position where it
-- begins in the prepared text, when the grammar records positions.

local find, sub, byte = string.find, string.sub, string.byte
local concat = table.concat

local ChoiceMark = "＿"
local ChoiceCommand = "\\q["

-- Stands for a reference in the flattened text: no run of text holds it, as
-- it is no byte of UTF-8.
local Reference = "\255"

local QUOTE, COMMA, BACKSLASH = byte('"'), byte(","), byte("\\")

-- The first tab at or after byte `from` of `text`, either spelling: its
-- position and length.
local function findTab(text, from)
  local tab = find(text, "\t", from, true)
  local word = find(text, "【タブ】", from, true)
  if word and not (tab and tab < word) then
    return word, #"【タブ】"
  end
  return tab, 1
end

-- Text with its places: the flattened text of some elements (references as
-- `Reference`), and for each run of text the position in it where the run
-- begins, with the run's position in the prepared text.
local function newText()
  return { parts = {}, length = 0, starts = {}, ats = {} }
end

local function addRun(text, run, at)
  text.parts[#text.parts + 1] = run
  if at then
    text.starts[#text.starts + 1] = text.length + 1
    text.ats[#text.ats + 1] = at
  end
  text.length = text.length + #run
end

local function addElements(text, list, first)
  for i = first or 1, #list do
    local element = list[i]
    if element.var then
      addRun(text, Reference)
    else
      addRun(text, element.name, element.at)
    end
  end
end

-- The prepared-text position of byte `index` of the flattened text.
local function placeOf(text, index)
  local starts = text.starts
  for i = #starts, 1, -1 do
    if starts[i] <= index then
      return text.ats[i] + index - starts[i]
    end
  end
end

-- The first and last byte of the second field of the fields that begin at
-- byte `from`, or nil. With `closing`, the fields end at the first "]"
-- outside quotes, which must be there; otherwise at the end of the text.
local function secondField(flat, from, closing)
  local field, quoted, start = 1, false, nil
  local pattern = closing and '[",%]]' or '[",]'
  while true do
    local found = find(flat, pattern, from)
    if not found then
      if field == 2 and not closing then
        return start, #flat
      end
      return nil
    end
    local b = byte(flat, found)
    if b == QUOTE then
      quoted = not quoted
    elseif not quoted then
      if b ~= COMMA then
        if field == 2 then
          return start, found - 1
        end
        return nil
      end
      field = field + 1
      if field == 2 then
        start = found + 1
      else
        return start, found - 1
      end
    end
    from = found + 1
  end
end

-- Hands `visit` the ID of the field from `first` to `last` of `flat` and its
-- position, `place(first)`, when the ID is written out: a field in quotes
-- stands without them.
local function visitField(flat, first, last, place, visit)
  if not first then
    return
  end
  if last > first and byte(flat, first) == QUOTE and byte(flat, last) == QUOTE then
    first, last = first + 1, last - 1
  end
  local id = sub(flat, first, last)
  if not find(id, Reference, 1, true) then
    visit(id, place(first))
  end
end

-- The "＿" form: the label runs to the first tab, the ID follows the run of
-- tabs after it.
local function markedChoice(record, visit)
  local line = newText()
  local head = record[1]
  addRun(line, sub(head.name, #ChoiceMark + 1), head.at and head.at + #ChoiceMark)
  addElements(line, record, 2)
  local flat = concat(line.parts)
  local label, idStart = flat, 1
  local tab, length = findTab(flat, 1)
  if tab then
    label, idStart = sub(flat, 1, tab - 1), tab + length
    while true do
      local next, size = findTab(flat, idStart)
      if next ~= idStart then
        break
      end
      idStart = idStart + size
    end
  end
  -- In "label,ID" a byte of the ID stands where it stands in the line, and
  -- without a tab the ID is the label once more.
  local composite = label .. "," .. sub(flat, idStart)
  local first, last = secondField(composite, 1)
  visitField(composite, first, last, function(index)
    if index > #label then
      index = idStart + index - (#label + 2)
    end
    return placeOf(line, index)
  end, visit)
end

-- Whether the backslash at `index` is escaped by the backslashes before it.
local function escaped(flat, index)
  local before = index - 1
  while before >= 1 and byte(flat, before) == BACKSLASH do
    before = before - 1
  end
  return (index - 1 - before) % 2 == 1
end

local function commandChoices(record, visit)
  local line = newText()
  addElements(line, record)
  local flat = concat(line.parts)
  local from = 1
  while true do
    local found = find(flat, ChoiceCommand, from, true)
    if not found then
      return
    end
    from = found + #ChoiceCommand
    if not escaped(flat, found) then
      local first, last = secondField(flat, from, true)
      visitField(flat, first, last, function(index)
        return placeOf(line, index)
      end, visit)
    end
  end
end

local function holdsCommand(record)
  for i = 1, #record do
    local name = record[i].name
    if name and find(name, ChoiceCommand, 1, true) then
      return true
    end
  end
  return false
end

-- Calls `visit(id, position)` for every choice of a talk line whose ID is
-- written out, in the order they stand; `marked`: the line begins with "＿".
-- The position is nil when the grammar records none.
return function(record, marked, visit)
  if marked then
    markedChoice(record, visit)
  end
  if holdsCommand(record) then
    commandChoices(record, visit)
  end
end
