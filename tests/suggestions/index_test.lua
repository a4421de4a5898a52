-- The index of candidates against the rule itself: on random names over a
-- few characters that normalise alike (kana of both kinds, letters of both
-- cases, long-vowel marks, compatibility forms), so that many are close,
-- suggestions.best gives what a plain difflib ratio over every candidate of
-- the kind gives: at least 7/10, most similar first, of equal ratios the
-- first in byte order, at most three, never the name itself.
-- usage: lua5.4 index_test.lua (with modules/ on LUA_PATH, the nfkc module on LUA_CPATH)
local suggestions = require "suggestions"

-- difflib's SequenceMatcher without junk: the elements of its matching
-- blocks, each the earliest longest match in a, then in b, and the blocks
-- found again on both sides of it.
local function longestMatch(a, b, alo, ahi, blo, bhi)
  local besti, bestj, bestSize = alo, blo, 0
  for i = alo, ahi do
    for j = blo, bhi do
      local size = 0
      while i + size <= ahi and j + size <= bhi and a[i + size] == b[j + size] do
        size = size + 1
      end
      if size > bestSize then
        besti, bestj, bestSize = i, j, size
      end
    end
  end
  return besti, bestj, bestSize
end

local function matched(a, b, alo, ahi, blo, bhi)
  local i, j, size = longestMatch(a, b, alo, ahi, blo, bhi)
  if size == 0 then
    return 0
  end
  return size + matched(a, b, alo, i - 1, blo, j - 1) + matched(a, b, i + size, ahi, j + size, bhi)
end

local function expectedBest(name, candidates)
  local b = suggestions.normalize(name)
  local found = {}
  for _, candidate in ipairs(candidates) do
    local a = suggestions.normalize(candidate)
    local m, t = matched(a, b, 1, #a, 1, #b), #a + #b
    if candidate ~= name and t > 0 and 20 * m >= 7 * t then
      found[#found + 1] = { name = candidate, m = m, t = t }
    end
  end
  table.sort(found, function(x, y)
    if x.m * y.t ~= y.m * x.t then
      return x.m * y.t > y.m * x.t
    end
    return x.name < y.name
  end)
  local best = {}
  for i = 1, math.min(3, #found) do
    best[i] = found[i].name
  end
  return best
end

local Characters = { "a", "b", "A", "B", "あ", "ア", "い", "イ", "か", "カ", "ｶ", "が", "ー", "－", "-", "天", "気", "ﾞ" }
math.randomseed(34)

local function randomName()
  local characters = {}
  for i = 1, math.random(0, 8) do
    characters[i] = Characters[math.random(#Characters)]
  end
  return table.concat(characters)
end

local failures, queries = 0, 0
for _ = 1, 400 do
  -- Two kinds over one index, a name of both kinds among them.
  local index, ofKind = suggestions.index(), { talk = {}, variable = {} }
  for _ = 1, math.random(1, 40) do
    local name = randomName()
    for kind, list in pairs(ofKind) do
      if math.random() < 0.6 then
        suggestions.add(index, name, kind)
        list[#list + 1] = name
      end
    end
  end
  for _ = 1, 6 do
    local kind = math.random() < 0.5 and "talk" or "variable"
    local list = ofKind[kind]
    -- A candidate with a character more or less, or any name.
    local name = randomName()
    if #list > 0 and math.random() < 0.5 then
      name = list[math.random(#list)] .. Characters[math.random(#Characters)]
    end
    queries = queries + 1
    -- The candidates of the kind, each once.
    local unique, seen = {}, {}
    for _, candidate in ipairs(list) do
      if not seen[candidate] then
        seen[candidate] = true
        unique[#unique + 1] = candidate
      end
    end
    local got = table.concat(suggestions.best(name, index, kind), "|")
    local want = table.concat(expectedBest(name, unique), "|")
    if got ~= want then
      failures = failures + 1
      print(string.format("not ok: %s %q: got %q, want %q", kind, name, got, want))
    end
  end
end
-- The normalisation itself, also of a name too long for the NFKC module's
-- buffer on the stack: katakana as hiragana, ASCII letters in lower case,
-- the long-vowel marks as one, compatibility forms by NFKC.
local function points(text)
  local list = {}
  for _, point in utf8.codes(text) do
    list[#list + 1] = point
  end
  return table.concat(list, " ")
end
local normalized = {
  { "カタカナＡＢｃｰ―－ヽ", "かたかなabcーーーゝ" },
  { string.rep("ア", 70) .. "Z", string.rep("あ", 70) .. "z" },
}
for _, case in ipairs(normalized) do
  queries = queries + 1
  if table.concat(suggestions.normalize(case[1]), " ") ~= points(case[2]) then
    failures = failures + 1
    print(string.format("not ok: normalize %q", case[1]))
  end
end
print(string.format("%d of %d queries as the rule gives them", queries - failures, queries))
os.exit(failures == 0 and 0 or 1)
