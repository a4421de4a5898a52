-- Loading: a file's text made into the prepared text the grammar reads
-- (comments removed, the replace list applied), matched, and, where it does
-- not parse, loaded as far as SATORI loads it.
--
-- load.readList(filename) -> list | nil, message: the rules of a replace
--   list, { before = text to find, after = its replacement } in file order.
-- load.parse(filename, replace_list, report, observer) -> tree | nil: the
--   file tree; the file's one report line goes to `report` when it does not
--   open, or does not parse (its first failure), and then the tree is that
--   of what SATORI loads of it, when it loads anything. The tree also holds
--   `filename` as given, `choiceTalks` (the choices module's), `inputIds`
--   (the input boxes') and, with an observer, `text`, the prepared text it
--   was read from.
local relabel = require "relabel"
local Text = require "dicheck.text"
local grammar = require "dicheck.grammar"
local choices = require "dicheck.choices"
local inputBoxes = require "dicheck.input_boxes"

local concat = table.concat
local find, byte = string.find, string.byte

local Sep = "\t"

local load = {}

function load.notFound(filename)
  return "not found:" .. Sep .. filename
end

function load.readList(filename)
  local list = {}
  local text = Text.read(filename)
  if not text then
    return nil, load.notFound(filename)
  end
  for line in text:gmatch("([^\n]*)\n") do
    local before, after = line:match("^([^\t]*)\t(.*)$")
    -- An empty text to find would match before every byte of every file.
    if before and before ~= "" then
      list[#list + 1] = { before = before, after = after }
    end
  end
  return list
end

-- The text with every stretch that `find(text, from)` gives (its first and
-- last byte, searched from `from` on, left to right, without overlap)
-- replaced by `replacement`. Much faster than gsub over whole files. Given
-- `edits`, a list, each replacement appends to it the positions of its first
-- byte in the text and in the result and the position after it in the text.
local function replaceStretches(text, replacement, findStretch, edits)
  local start, stop = findStretch(text, 1)
  if not start then
    return text
  end
  local pieces, from, length = {}, 1, 0
  while start do
    pieces[#pieces + 1] = text:sub(from, start - 1)
    pieces[#pieces + 1] = replacement
    if edits then
      length = length + (start - from)
      edits[#edits + 1] = start
      edits[#edits + 1] = length + 1
      edits[#edits + 1] = stop + 1
      length = length + #replacement
    end
    from = stop + 1
    start, stop = findStretch(text, from)
  end
  pieces[#pieces + 1] = text:sub(from)
  return concat(pieces)
end

-- A comment runs from "＃" up to and including the next LF; the text always
-- ends with LF, so every comment has its end.
local function findComment(text, from)
  local start = find(text, "＃", from, true)
  if start then
    return start, find(text, "\n", start + 3, true)
  end
end

-- Every comment becomes the LF that ended it.
function load.removeComments(text)
  return replaceStretches(text, "\n", findComment)
end

-- A rule replaces every occurrence of its text, left to right and without
-- overlap, as it stands: replace lists are plain text, as SATORI reads them.
function load.applyRule(text, rule, edits)
  return replaceStretches(text, rule.after, function(subject, from)
    return find(subject, rule.before, from, true)
  end, edits)
end

-- Where the line that holds byte `position` begins.
local function lineStart(text, position)
  local start = 1
  while true do
    local lineEnd = find(text, "\n", start, true)
    if not lineEnd or lineEnd >= position then
      return start
    end
    start = lineEnd + 1
  end
end

local OPEN, CLOSE, PHI = "（", "）", "φ"

-- Where the line of the first "（" that is never closed begins, counted as
-- SATORI counts: "φ" makes the next character text, and a "）" with no "（"
-- open is text. Nil when every "（" is closed.
local function unclosedLine(text)
  local depth, opened = 0, nil
  local from = 1
  while true do
    -- The three marks begin with one of two bytes, and only with them.
    local at = find(text, "[\207\239]", from)
    if not at then
      break
    end
    local mark = text:sub(at, at + (byte(text, at) == 207 and 1 or 2))
    from = at + #mark
    if mark == PHI then
      -- The escaped character: a lead byte and what continues it.
      local lead = byte(text, from)
      if lead then
        from = from + 1
        if lead >= 0xC0 then
          while (byte(text, from) or 0) >= 0x80 and byte(text, from) < 0xC0 do
            from = from + 1
          end
        end
      end
    elseif mark == OPEN then
      if depth == 0 then
        opened = at
      end
      depth = depth + 1
    elseif mark == CLOSE and depth > 0 then
      depth = depth - 1
    elseif mark ~= OPEN and mark ~= CLOSE then
      from = at + 1
    end
  end
  return depth > 0 and lineStart(text, opened) or nil
end

-- What SATORI loads of a text that does not parse: an unclosed "（" loses
-- the lines from its own on, a head line's condition that does not parse is
-- dropped from its first tab on, and any other failure loses the whole file.
-- The tree and the text it was read from, or nil. `label`: the label of the
-- failure of the text as a dictionary.
local function recover(text, label, Loading)
  while true do
    if label == "ValueTail" then
      local start = unclosedLine(text)
      if not start then
        return nil
      end
      text = text:sub(1, start - 1)
    end
    local tree
    tree, label = Loading:match(text)
    if tree then
      return tree, text
    elseif label ~= "ValueTail" then
      return nil
    end
  end
end

function load.parse(filename, replace_list, report, observer)
  local text = Text.read(filename)
  if not text then
    report:add(load.notFound(filename), "not found:", filename)
    return nil
  end
  text = load.removeComments(text)
  -- Where each rule changed the text, for the observer to place positions of
  -- the prepared text in the file.
  local edits
  if observer then
    edits = {}
    observer.prepared(filename, text, edits)
  end
  for i, rule in ipairs(replace_list) do
    if edits then
      edits[i] = { after = #rule.after }
    end
    text = load.applyRule(text, rule, edits and edits[i])
  end
  local patterns = grammar.build(observer)
  local tree, label, position = patterns.Grammar:match(text)
  if not tree then
    local line, col = relabel.calcline(text, position)
    local kind = grammar.Error[label]
    report:add(concat({ kind, filename, "before", "line", line, "col", col }, Sep), kind, filename, nil, position)
    tree, text = recover(text, label, patterns.Loading)
  end
  if tree then
    tree.filename = filename
    tree.choiceTalks = choices.talksHolding(tree, text)
    tree.inputIds = inputBoxes.idsIn(text)
    -- Places of names that go on over the lines a reference joins are
    -- found in the text.
    if observer then
      tree.text = text
    end
  end
  return tree
end

return load
