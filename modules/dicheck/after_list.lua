-- SATORI's after-list, replace_after.txt: its rules rewrite the result of
-- every talk, after the talk is made. A reference that SATORI cannot resolve
-- stays in the result as it is written, "（はーと）", and the after-list may
-- then turn exactly that text into something else: such a reference is no
-- mistake.
--
-- afterList.named(filename): whether an input is an after-list.
-- afterList.read(filename, texts) -> texts | nil, message: adds the texts to
--   find of the list to the set `texts` (text -> true); the "not found:"
--   line when it does not open.
-- afterList.covers(texts, name): whether the reference of `name` read as a
--   whole is one of them.
local load = require "dicheck.load"
local named = require "dicheck.named"

local afterList = {}

function afterList.named(filename)
  return named(filename, "replace_after.txt")
end

function afterList.read(filename, texts)
  local list, message = load.readList(filename)
  if not list then
    return nil, message
  end
  for _, rule in ipairs(list) do
    texts[rule.before] = true
  end
  return texts
end

function afterList.covers(texts, name)
  return texts["（" .. name .. "）"] == true
end

return afterList
