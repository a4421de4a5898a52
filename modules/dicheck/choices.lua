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
local TabWord = "【タブ】"

-- Stands for a reference in the flattened text of a line: no run of text
-- holds it, as it is no byte of UTF-8.
local Reference = "\255"

local QUOTE, COMMA, BACKSLASH = byte('"'), byte(","), byte("\\")

-- The position of the first "\q[" at or after byte `from` of `text`, or nil.
-- Sakura Script holds a backslash every few characters and "q[" seldom, so
-- "q[" is what is looked for.
local function findCommand(text, from)
  while true do
    local found = find(text, "q[", from + 1, true)
    if not found then
      return nil
    end
    if byte(text, found - 1) == BACKSLASH then
      return found - 1
    end
    from = found + 1
  end
end

-- The first tab at or after byte `from` of `text`, either spelling: its
-- position and length.
local function findTab(text, from)
  local tab = find(text, "\t", from, true)
  local word = find(text, TabWord, from, true)
  if word and not (tab and tab < word) then
    return word, #TabWord
  end
  return tab, 1
end

-- The flattened text of the elements of `record`, the text of the first one
-- from byte `skip` + 1 on: runs of text as they are and references as
-- `Reference`. Also, when the grammar records positions, a list that holds
-- for each run the position in the flattened text where it begins and its
-- own position in the prepared text.
local function flatten(record, skip)
  local head = record[1]
  local run, at = head.name, head.at
  if run and skip > 0 then
    run, at = sub(run, skip + 1), at and at + skip
  end
  local places = run and at and { 1, at } or nil
  -- Most lines are one run of text.
  if #record == 1 and run then
    return run, places
  end
  local parts, length = {}, 0
  for i = 1, #record do
    if i > 1 then
      local element = record[i]
      run, at = element.name, element.at
      if run and at then
        places = places or {}
        places[#places + 1] = length + 1
        places[#places + 1] = at
      end
    end
    run = run or Reference
    parts[i] = run
    length = length + #run
  end
  return concat(parts), places
end

-- The prepared-text position of byte `index` of a flattened text, or nil.
local function placeOf(places, index)
  if not places then
    return nil
  end
  for i = #places - 1, 1, -2 do
    if places[i] <= index then
      return places[i + 1] + index - places[i]
    end
  end
end

-- The first and last byte of the second field of the fields that begin at
-- byte `from`, or nil. With `closing`, the fields end at the first of it
-- outside quotes, which must be there; otherwise at the end of the text. Each
-- kind of mark is looked for once and again only when passed, so that a long
-- line with many choices is not searched to its end for each of them.
local function secondField(flat, from, closing)
  local comma = find(flat, ",", from, true)
  local quote = find(flat, '"', from, true)
  local close = closing and find(flat, closing, from, true)
  local field, quoted, start = 1, false, nil
  while true do
    -- The next mark that counts: a quote, or outside quotes a comma or the
    -- closing byte.
    local found, mark = quote, QUOTE
    if not quoted then
      if comma and not (found and found < comma) then
        found, mark = comma, COMMA
      end
      if close and not (found and found < close) then
        found, mark = close, nil
      end
    end
    if not found then
      if field == 2 and not closing then
        return start, #flat
      end
      return nil
    end
    if mark == QUOTE then
      quoted = not quoted
      quote = find(flat, '"', found + 1, true)
    elseif mark == COMMA then
      field = field + 1
      if field > 2 then
        return start, found - 1
      end
      start = found + 1
    elseif field == 2 then
      return start, found - 1
    else
      return nil
    end
    -- Marks passed inside quotes count no more.
    if comma and comma <= found then
      comma = find(flat, ",", found + 1, true)
    end
    if close and close <= found then
      close = find(flat, closing, found + 1, true)
    end
  end
end

-- The ID of the field from `first` to `last` of `flat`, when it is written
-- out: a field in quotes stands without them. Also the byte where it begins.
local function idOf(flat, first, last)
  if last > first and byte(flat, first) == QUOTE and byte(flat, last) == QUOTE then
    first, last = first + 1, last - 1
  end
  local id = sub(flat, first, last)
  if not find(id, Reference, 1, true) then
    return id, first
  end
end

-- The "＿" form: the label runs to the first tab, the ID follows the run of
-- tabs after it.
local function markedChoice(record, visit)
  local flat, places = flatten(record, #ChoiceMark)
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
  local composite = label .. "," .. sub(flat, idStart)
  local first, last = secondField(composite, 1)
  local id, start
  if first then
    id, start = idOf(composite, first, last)
  end
  if id then
    -- In "label,ID" a byte of the ID stands where it stands in the line, and
    -- without a tab the ID is the label once more.
    if start > #label then
      start = idStart + start - (#label + 2)
    end
    visit(id, placeOf(places, start))
  end
end

-- Whether the backslash at `index` is escaped by the backslashes before it.
local function escaped(flat, index)
  local before = index - 1
  while before >= 1 and byte(flat, before) == BACKSLASH do
    before = before - 1
  end
  return (index - 1 - before) % 2 == 1
end

local function commandChoices(flat, places, visit)
  local found = findCommand(flat, 1)
  while found do
    if not escaped(flat, found) then
      local first, last = secondField(flat, found + 3, "]")
      local id, start
      if first then
        id, start = idOf(flat, first, last)
      end
      if id then
        visit(id, placeOf(places, start))
      end
    end
    found = findCommand(flat, found + 3)
  end
end

-- Whether a line holds a "\q[" in one of its runs of text, before its text
-- is flattened.
local function holdsCommand(record)
  for i = 1, #record do
    local name = record[i].name
    if name and findCommand(name, 1) then
      return true
    end
  end
  return false
end

-- Whether a choice's ID must name a talk: it is not empty, holds no "φ",
-- is no event that SSP raises itself ("On…"), and no script or address.
local function namesTalk(id)
  return id ~= "" and not find(id, "φ", 1, true) and sub(id, 1, 2) ~= "On" and sub(id, 1, 7) ~= "script:"
    and not find(id, "://", 1, true)
end

-- The talks of a file's parse tree `tree`, made from `text`, that hold a
-- "\q[": a set of their entry indices, or nil when the text holds none. A
-- talk runs from its start to the next talk's start, so that one in a word
-- group between two talks counts for the talk before, whose lines are then
-- looked at in vain.
local function talksHolding(tree, text)
  local found = findCommand(text, 1)
  if not found then
    return nil
  end
  local holding, last = {}, nil
  for e = 1, #tree do
    local talk = tree[e].talk
    if talk then
      local start = talk.start
      while found and found < start do
        if last then
          holding[last] = true
        end
        found = findCommand(text, found + 3)
      end
      if not found then
        return holding
      end
      last = e
    end
  end
  if last then
    holding[last] = true
  end
  return holding
end

return {
  talksHolding = talksHolding,
  namesTalk = namesTalk,
  -- Calls `visit(id, position)` for every choice of a talk line whose ID is
  -- written out, in the order they stand; the line's record is marked
  -- `choice` when it begins with "＿". The position is nil when the grammar
  -- records none.
  visit = function(record, visit)
    if record.choice then
      markedChoice(record, visit)
    end
    if holdsCommand(record) then
      local flat, places = flatten(record, 0)
      commandChoices(flat, places, visit)
    end
  end,
}
