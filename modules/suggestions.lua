-- "Did you mean": the defined names close to a name that a finding reports.
-- Names are compared after a normalisation that forgives what an author
-- easily mistypes in Japanese: compatibility forms (NFKC), katakana for
-- hiragana, the long-vowel marks "ー", "－" and "―" (and "-", which NFKC
-- makes of "－"), and the case of ASCII letters. Their similarity is
-- difflib's SequenceMatcher ratio (2 M / T, M the characters of its matching
-- blocks, T the characters of both) of the candidate to the reported name,
-- here without its automatic junk, which it applies only to sequences of 200
-- elements or more.
local nfkc = require "nfkc"

local suggestions = {}

-- At most this many candidates are offered.
local Offered = 3
-- A ratio of at least 7/10 counts.
local Numerator, Denominator = 7, 10

-- The long-vowel marks, after NFKC, which makes "－" an ASCII "-" (so that
-- "-" is one of them too).
local LongVowel = 0x30FC
local LongVowels = { [0x2D] = true, [0x2015] = true }

local KatakanaFirst, KatakanaLast = 0x30A1, 0x30F6
local IterationMarks = { [0x30FD] = 0x309D, [0x30FE] = 0x309E }
local KanaOffset = 0x60

-- The normalised name as a list of code points. Text that is no UTF-8 (a
-- file that was neither CP932 nor UTF-8) is compared byte by byte.
function suggestions.normalize(name)
  local points = nfkc.codepoints(name)
  if not points then
    points = {}
    for i = 1, #name do
      points[i] = name:byte(i)
    end
    return points
  end
  for i = 1, #points do
    local point = points[i]
    if point >= KatakanaFirst and point <= KatakanaLast then
      points[i] = point - KanaOffset
    elseif point >= 0x41 and point <= 0x5A then
      points[i] = point + 0x20
    elseif LongVowels[point] then
      points[i] = LongVowel
    elseif IterationMarks[point] then
      points[i] = IterationMarks[point]
    end
  end
  return points
end

-- Where each element stands in b, in order: difflib's b2j.
local function positionsOf(b)
  local positions = {}
  for j = 1, #b do
    local list = positions[b[j]]
    if not list then
      list = {}
      positions[b[j]] = list
    end
    list[#list + 1] = j
  end
  return positions
end

-- difflib's find_longest_match over a[alo..ahi] and b[blo..bhi] (inclusive,
-- from 1): the earliest longest block, as i, j, size.
local function longestMatch(a, positions, alo, ahi, blo, bhi)
  local besti, bestj, bestSize = alo, blo, 0
  local lengths = {}
  for i = alo, ahi do
    local newLengths = {}
    local list = positions[a[i]]
    if list then
      for _, j in ipairs(list) do
        if j > bhi then
          break
        end
        if j >= blo then
          local k = (lengths[j - 1] or 0) + 1
          newLengths[j] = k
          if k > bestSize then
            besti, bestj, bestSize = i - k + 1, j - k + 1, k
          end
        end
      end
    end
    lengths = newLengths
  end
  return besti, bestj, bestSize
end

-- M: the elements of difflib's matching blocks of a and b.
local function matched(a, b, positions)
  local total = 0
  local queue = { { 1, #a, 1, #b } }
  while #queue > 0 do
    local alo, ahi, blo, bhi = table.unpack(table.remove(queue))
    local i, j, k = longestMatch(a, positions, alo, ahi, blo, bhi)
    if k > 0 then
      total = total + k
      if alo < i and blo < j then
        queue[#queue + 1] = { alo, i - 1, blo, j - 1 }
      end
      if i + k <= ahi and j + k <= bhi then
        queue[#queue + 1] = { i + k, ahi, j + k, bhi }
      end
    end
  end
  return total
end

-- Whether 2 m / t reaches the ratio that counts.
local function counts(m, t)
  return t == 0 or 2 * m * Denominator >= Numerator * t
end

-- Whether candidate a counts for the reported name b, given `common`, the
-- characters they have in common (difflib's quick_ratio): M when it does.
-- Like difflib's get_close_matches, the bounds by the lengths (see
-- commonCharacters) and by the characters in common rule most candidates
-- out before the ratio itself.
local function matchOf(a, b, positions, common)
  local t = #a + #b
  if not counts(common, t) then
    return nil
  end
  local m = matched(a, b, positions)
  if counts(m, t) then
    return m
  end
end

-- A set of candidate names, each normalised once, however many findings
-- look at it, with the candidates that hold each character (with how many
-- times and their length): the characters a name has in common with each
-- candidate are then counted only over the candidates that share some and
-- whose length leaves them a chance. `shared`: a table of normalised names
-- that sets of the same run share, so that a name in several of them is
-- normalised once.
function suggestions.candidates(shared)
  return { names = {}, normalized = {}, holding = {}, known = {}, shared = shared or {} }
end

-- How many times points[i] stands in points from i on, or 0 when it stood
-- before i: each character is then counted once.
local function timesFrom(points, i)
  local point = points[i]
  for j = 1, i - 1 do
    if points[j] == point then
      return 0
    end
  end
  local times = 1
  for j = i + 1, #points do
    if points[j] == point then
      times = times + 1
    end
  end
  return times
end

function suggestions.add(set, name)
  if set.known[name] then
    return
  end
  set.known[name] = true
  local index = #set.names + 1
  local points = set.shared[name]
  if not points then
    points = suggestions.normalize(name)
    set.shared[name] = points
  end
  set.names[index], set.normalized[index] = name, points
  local holding = set.holding
  for i = 1, #points do
    local times = timesFrom(points, i)
    if times > 0 then
      local list = holding[points[i]]
      if not list then
        list = {}
        holding[points[i]] = list
      end
      local last = #list
      list[last + 1], list[last + 2], list[last + 3] = index, times, #points
    end
  end
end

-- The characters `b` has in common with each candidate that shares one and
-- whose length may count, by the candidate's index.
local function commonCharacters(set, b)
  -- 2 min(n, m) / (n + m) reaches the ratio only for these lengths m.
  local n = #b
  local shortest = (Numerator * n + (2 * Denominator - Numerator) - 1) // (2 * Denominator - Numerator)
  local longest = (2 * Denominator - Numerator) * n // Numerator
  local holding, common = set.holding, {}
  for i = 1, n do
    local times = timesFrom(b, i)
    if times > 0 then
      local list = holding[b[i]]
      if list then
        for k = 1, #list, 3 do
          local length = list[k + 2]
          if length >= shortest and length <= longest then
            local index = list[k]
            common[index] = (common[index] or 0) + math.min(times, list[k + 1])
          end
        end
      end
    end
  end
  return common
end

-- The best candidates of `set` for `name`, most similar first; of equal
-- ratios the name first in byte order (code point order). The name itself
-- is never one.
function suggestions.best(name, set)
  local b = suggestions.normalize(name)
  local positions = positionsOf(b)
  local found = {}
  for index, common in pairs(commonCharacters(set, b)) do
    local candidate = set.names[index]
    if candidate ~= name then
      local a = set.normalized[index]
      local m = matchOf(a, b, positions, common)
      if m then
        found[#found + 1] = { name = candidate, m = m, t = #a + #b }
      end
    end
  end
  table.sort(found, function(x, y)
    -- x.m / x.t against y.m / y.t, in integers.
    local left, right = x.m * y.t, y.m * x.t
    if left ~= right then
      return left > right
    end
    return x.name < y.name
  end)
  local best = {}
  for i = 1, math.min(Offered, #found) do
    best[i] = found[i].name
  end
  return best
end

-- Whether an undefined variable's name reads as text the author may want
-- shown: it holds a space or punctuation of a sentence, or is long.
local TextMarks = { " ", "　", "、", "。", "！", "？", "!", "?", "…", "♪", "「", "」", "『", "』" }
local LongName = 20

function suggestions.readsAsText(name)
  for _, mark in ipairs(TextMarks) do
    if name:find(mark, 1, true) then
      return true
    end
  end
  return (utf8.len(name) or #name) > LongName
end

return suggestions
