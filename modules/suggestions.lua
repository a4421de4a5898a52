-- "Did you mean": the defined names close to a name that a finding reports.
-- Names are compared after a normalisation that forgives what an author
-- easily mistypes in Japanese: compatibility forms (NFKC), katakana for
-- hiragana, the three long-vowel marks, and the case of ASCII letters. Their
-- similarity is difflib's SequenceMatcher ratio (2 M / T, M the characters of
-- its matching blocks, T the characters of both), here without its automatic
-- junk, which it applies only to sequences of 200 elements or more.
local nfkc = require "nfkc"

local suggestions = {}

-- At most this many candidates are offered.
local Offered = 3
-- A ratio of at least 7/10 counts.
local Numerator, Denominator = 7, 10

local LongVowels = { ["－"] = "ー", ["―"] = "ー" }

local KatakanaFirst, KatakanaLast = 0x30A1, 0x30F6
local IterationMarks = { [0x30FD] = 0x309D, [0x30FE] = 0x309E }
local KanaOffset = 0x60

-- The normalised name as a list of code points. The long-vowel marks are made
-- one before NFKC, which would make "－" an ASCII "-". Text that is no UTF-8
-- (a file that was neither CP932 nor UTF-8) is compared byte by byte.
function suggestions.normalize(name)
  local text = name:gsub("\239\188\141", LongVowels):gsub("\226\128\149", LongVowels)
  text = nfkc.normalize(text)
  local points = {}
  if not text then
    for i = 1, #name do
      points[i] = name:byte(i)
    end
    return points
  end
  for _, point in utf8.codes(text) do
    if point >= KatakanaFirst and point <= KatakanaLast then
      point = point - KanaOffset
    elseif IterationMarks[point] then
      point = IterationMarks[point]
    elseif point >= 0x41 and point <= 0x5A then
      point = point + 0x20
    end
    points[#points + 1] = point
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

-- A matcher for one reported name b: gives, for a candidate a (normalised),
-- M when a counts, else nil. Like difflib's get_close_matches, it rules out
-- by the lengths first, then by the characters in common, then computes the
-- ratio itself.
local function matcherFor(b)
  local positions, counted = positionsOf(b), {}
  for _, point in ipairs(b) do
    counted[point] = (counted[point] or 0) + 1
  end
  return function(a)
    local t = #a + #b
    if not counts(math.min(#a, #b), t) then
      return nil
    end
    local left, common = {}, 0
    for _, point in ipairs(a) do
      local available = left[point] or counted[point] or 0
      if available > 0 then
        common = common + 1
      end
      left[point] = available - 1
    end
    if not counts(common, t) then
      return nil
    end
    local m = matched(a, b, positions)
    if counts(m, t) then
      return m
    end
  end
end

-- A set of candidate names, each normalised once, however many findings
-- look at it.
function suggestions.candidates()
  return { normalized = {}, names = {} }
end

function suggestions.add(set, name)
  if not set.normalized[name] then
    set.normalized[name] = suggestions.normalize(name)
    set.names[#set.names + 1] = name
  end
end

-- The best candidates of `set` for `name`, most similar first; of equal
-- ratios the name first in byte order (code point order). The name itself
-- is never one.
function suggestions.best(name, set)
  local b = suggestions.normalize(name)
  local match = matcherFor(b)
  local found = {}
  for _, candidate in ipairs(set.names) do
    if candidate ~= name then
      local a = set.normalized[candidate]
      local m = match(a)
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
