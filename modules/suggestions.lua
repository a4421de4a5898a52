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

-- What each code point that the normalisation changes after NFKC becomes,
-- which the NFKC module applies as it lists the code points.
local Folded = {}
for point = KatakanaFirst, KatakanaLast do
  Folded[point] = point - KanaOffset
end
for point = 0x41, 0x5A do
  Folded[point] = point + 0x20
end
for point in pairs(LongVowels) do
  Folded[point] = LongVowel
end
for point, hiragana in pairs(IterationMarks) do
  Folded[point] = hiragana
end

-- The normalised name as a list of code points. Text that is no UTF-8 (a
-- file that was neither CP932 nor UTF-8) is compared byte by byte.
function suggestions.normalize(name)
  local points = nfkc.codepoints(name, Folded)
  if not points then
    points = {}
    for i = 1, #name do
      points[i] = name:byte(i)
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

-- The bounds on a candidate's length m for a reported name of length n:
-- 2 min(n, m) / (n + m) reaches the ratio only between them.
local function lengthBounds(n)
  local shortest = (Numerator * n + (2 * Denominator - Numerator) - 1) // (2 * Denominator - Numerator)
  local longest = (2 * Denominator - Numerator) * n // Numerator
  return shortest, longest
end

-- The index of the candidate names of a run, of every kind: each name
-- normalised once, with the kinds it is a candidate of, and for each
-- character the names that hold it. `wanted`: the set of the (normalised)
-- characters of the names whose candidates will be asked for, the only ones
-- looked up (nil: every character).
function suggestions.index(wanted)
  return { names = {}, normalized = {}, indexOf = {}, kinds = {}, holding = {}, wanted = wanted }
end

-- Makes `name` a candidate of `kind` (any value that names a set of
-- candidates, such as "talk").
function suggestions.add(index, name, kind)
  local i = index.indexOf[name]
  if not i then
    i = #index.names + 1
    local points = suggestions.normalize(name)
    index.names[i], index.normalized[i], index.indexOf[name] = name, points, i
    local holding, wanted = index.holding, index.wanted
    for j = 1, #points do
      local point = points[j]
      if not wanted or wanted[point] then
        local list = holding[point]
        if not list then
          holding[point] = { i }
        elseif list[#list] ~= i then
          -- Each name once in the list of each of its characters: the names
          -- come in order.
          list[#list + 1] = i
        end
      end
    end
  end
  local ofKind = index.kinds[kind]
  if not ofKind then
    ofKind = {}
    index.kinds[kind] = ofKind
  end
  ofKind[i] = true
end

-- How many times each element stands in b, and its distinct elements.
local function countsOf(b)
  local times, distinct = {}, {}
  for i = 1, #b do
    local point = b[i]
    local seen = times[point]
    if seen then
      times[point] = seen + 1
    else
      times[point] = 1
      distinct[#distinct + 1] = point
    end
  end
  return times, distinct
end

-- The characters of b whose names are worth trying: a candidate that counts
-- has at least `needed` characters in common with b, so it holds one of any
-- n - needed + 1 of b's characters; these are the rarest among the
-- candidates, so that few names are tried.
local function rarestCharacters(holding, times, distinct, n, needed)
  local rarity = {}
  for i, point in ipairs(distinct) do
    rarity[i] = { point = point, names = holding[point] and #holding[point] or 0 }
  end
  table.sort(rarity, function(x, y)
    if x.names ~= y.names then
      return x.names < y.names
    end
    return x.point < y.point
  end)
  local chosen, covered = {}, 0
  for _, character in ipairs(rarity) do
    if covered >= n - needed + 1 then
      break
    end
    chosen[#chosen + 1] = character.point
    covered = covered + times[character.point]
  end
  return chosen
end

-- Whether a and b have at least `needed` characters in common (difflib's
-- quick_ratio's count), with `times` the counts of b; `used` and `usedBy`
-- are tables the caller keeps for one b, `stamp` a value of its own for
-- each a. It gives up as soon as the characters left cannot make up the
-- count, which most candidates soon show.
local function shareEnough(a, times, used, usedBy, stamp, needed)
  local common, size = 0, #a
  for i = 1, size do
    if common + size - i + 1 < needed then
      return false
    end
    local point = a[i]
    local limit = times[point]
    if limit then
      local before = usedBy[point] == stamp and used[point] or 0
      if before < limit then
        common = common + 1
      end
      used[point], usedBy[point] = before + 1, stamp
    end
  end
  return common >= needed
end

-- The best candidates of `kind` in `index` for `name`, most similar first;
-- of equal ratios the name first in byte order (code point order). The name
-- itself is never one. Like difflib's get_close_matches, the bounds by the
-- lengths and by the characters in common rule most candidates out before
-- the ratio itself; here only the names that hold one of the rarest of the
-- name's characters are looked at, which rules out no candidate that counts.
function suggestions.best(name, index, kind)
  local ofKind = index.kinds[kind] or {}
  local b = suggestions.normalize(name)
  local n = #b
  if n == 0 then
    return {}
  end
  local shortest, longest = lengthBounds(n)
  -- The fewest characters in common that count, for the shortest candidate.
  local needed = (Numerator * (shortest + n) + 2 * Denominator - 1) // (2 * Denominator)
  local times, distinct = countsOf(b)
  local positions = positionsOf(b)
  local names, normalized, holding = index.names, index.normalized, index.holding
  local tried, used, usedBy, found = {}, {}, {}, {}
  for _, point in ipairs(rarestCharacters(holding, times, distinct, n, needed)) do
    for _, i in ipairs(holding[point] or {}) do
      local a = normalized[i]
      if not tried[i] and ofKind[i] and #a >= shortest and #a <= longest and names[i] ~= name then
        tried[i] = true
        local t = #a + n
        -- The fewest characters in common whose ratio counts.
        if shareEnough(a, times, used, usedBy, i, (Numerator * t + 2 * Denominator - 1) // (2 * Denominator)) then
          local m = matched(a, b, positions)
          if counts(m, t) then
            found[#found + 1] = { name = names[i], m = m, t = t }
          end
        end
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
