-- SATORI's input boxes. "\![open,inputbox,ID" and its kin ask the user for
-- a value, which SSP hands to the talk OnUserInput with the box's ID as
-- Reference0. A ghost whose OnUserInput assigns the variable that Reference0
-- names ("＄（Ｒ０）<TAB>（Ｒ１）", as SATORI's own template does) thus assigns
-- the variable of every box's ID.
--
-- inputBoxes.idsIn(text) -> list | nil: the IDs written out in a prepared
--   text, in order; nil when it has none.
-- inputBoxes.handled(data) -> boolean: whether some file tree of `data` has
--   such an OnUserInput.
local find, sub, match = string.find, string.sub, string.match

local Opening = "\\![open,"
local Kinds = {
  inputbox = true, dateinput = true, timeinput = true, sliderinput = true, passwordinput = true, ipinput = true,
}
local Handler = "OnUserInput"
local Reference0 = { ["Ｒ０"] = true, R0 = true, ["R０"] = true, ["Ｒ0"] = true, Reference0 = true, ["Reference０"] = true }

local inputBoxes = {}

-- An ID is written out: not empty, and neither a reference, an escape nor
-- Sakura Script.
local function writtenOut(id)
  return id ~= "" and not (find(id, "（", 1, true) or find(id, "）", 1, true) or find(id, "φ", 1, true)
    or find(id, "\\", 1, true))
end

function inputBoxes.idsIn(text)
  local ids
  local from = 1
  while true do
    local at = find(text, Opening, from, true)
    if not at then
      return ids
    end
    from = at + #Opening
    local kind, start = match(text, "^(%l+),()", from)
    if kind and Kinds[kind] then
      local stop = find(text, "[,%]]", start)
      local id = stop and sub(text, start, stop - 1)
      if id and writtenOut(id) then
        ids = ids or {}
        ids[#ids + 1] = id
      end
    end
  end
end

-- Whether a talk's line assigns the variable that Reference0 names: its
-- whole name is one reference to one of Reference0's spellings.
local function assignsReference0(record)
  local l = record.l
  local element = l and #l == 1 and l[1].var
  local inner = element and #element == 1 and element[1].name
  return inner and Reference0[inner] or false
end

function inputBoxes.handled(data)
  for f = 1, #data do
    local file = data[f]
    for e = 1, #file do
      local talk = file[e].talk
      if talk and talk.talktag == Handler then
        for i = 1, #talk do
          if assignsReference0(talk[i]) then
            return true
          end
        end
      end
    end
  end
  return false
end

return inputBoxes
