-- Names built at run time. A name written with a reference inside,
-- "ini_（Ｒ０）", is known only when SATORI runs, but it begins with the text
-- before its first reference and ends with the text after its last: it may
-- be any name longer than those two that has them there. A variable
-- assigned under a name that such a read may build is not unused, and a
-- read of one that such an assignment may build is not undefined.
--
-- NamePatterns.new() -> patterns
-- patterns:add(list): the pattern of an element list that holds a reference
--   (a list without one adds nothing, nor does one with neither text before
--   nor after its references).
-- patterns:matches(name): whether some pattern added may build the name.
--
-- Patterns are grouped by their text before, and within a group by their
-- text after, so that a name is looked up once for each length of those
-- texts, however many patterns there are.
local heldBy = require("dicheck.delimiters").heldBy

local concat = table.concat
local sub = string.sub

local NamePatterns = {}
NamePatterns.__index = NamePatterns

function NamePatterns.new()
  return setmetatable({ groups = {}, prefixLengths = {} }, NamePatterns)
end

-- Adds `length` to a sorted list of distinct lengths.
local function addLength(lengths, length)
  for i = 1, #lengths do
    if lengths[i] == length then
      return
    elseif lengths[i] > length then
      table.insert(lengths, i, length)
      return
    end
  end
  lengths[#lengths + 1] = length
end

-- The texts before the first reference and after the last of a list, or
-- nil when it holds no reference, or when they hold a delimiter: such a
-- pattern builds only names that take no part. Most patterns are calls of
-- SATORI's, whose text before holds one.
local function partsOf(list)
  local first, last
  for i = 1, #list do
    if list[i].var then
      first = first or i
      last = i
    end
  end
  if not first then
    return nil
  end
  local prefix = first == 1 and "" or first == 2 and list[1].name or nil
  if not prefix then
    local before = {}
    for i = 1, first - 1 do
      before[i] = list[i].name
    end
    prefix = concat(before)
  end
  if heldBy(prefix) then
    return nil
  end
  local tail = last == #list and "" or last == #list - 1 and list[last + 1].name or nil
  if not tail then
    local after = {}
    for i = last + 1, #list do
      after[#after + 1] = list[i].name
    end
    tail = concat(after)
  end
  if heldBy(tail) then
    return nil
  end
  return prefix, tail
end

function NamePatterns:add(list)
  local prefix, tail = partsOf(list)
  if not prefix or (prefix == "" and tail == "") then
    return
  end
  local group = self.groups[prefix]
  if not group then
    group = { tails = {}, lengths = {} }
    self.groups[prefix] = group
    addLength(self.prefixLengths, #prefix)
  end
  if not group.tails[tail] then
    group.tails[tail] = true
    addLength(group.lengths, #tail)
  end
end

function NamePatterns:matches(name)
  local size = #name
  local prefixLengths, groups = self.prefixLengths, self.groups
  for i = 1, #prefixLengths do
    local prefixLength = prefixLengths[i]
    if prefixLength >= size then
      return false
    end
    local group = groups[sub(name, 1, prefixLength)]
    if group then
      local lengths, tails = group.lengths, group.tails
      for j = 1, #lengths do
        local tailLength = lengths[j]
        if prefixLength + tailLength >= size then
          break
        end
        if tails[tailLength == 0 and "" or sub(name, -tailLength)] then
          return true
        end
      end
    end
  end
  return false
end

return NamePatterns
