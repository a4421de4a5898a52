-- The dictionary grammar: what a SATORI dictionary's prepared text is made
-- of, and the parse tree a match builds (records of talks, word groups,
-- lines and their elements).
--
-- grammar.build(positions) gives the patterns: `Grammar`, a dictionary, and
-- `Loading`, one as SATORI loads it, whose head lines may hold a condition
-- that does not parse; with `positions`, records also hold where they begin
-- (`at`) and sections where they end (`stop`), for the places of a run.
-- Each kind is built once, and compiled when first matched.
-- grammar.Char, grammar.Tab: the character and the tab, either spelling.
-- grammar.Error: the report's first field for each failure label.
-- grammar.advance(text, position, count, isStart): the position in the
--   prepared text `text` of byte `count` + 1 of a run of text that begins
--   at `position` (with `isStart`, where a part of the run begins; else
--   where a part of `count` bytes ends), the line breaks a reference joins
--   and the tabs after them taking no bytes of the run.
local lpeg = require "lpeglabel"

local P, R, S, V, T = lpeg.P, lpeg.R, lpeg.S, lpeg.V, lpeg.T
local Ct, Cg, Cp, Cs, Cc = lpeg.Ct, lpeg.Cg, lpeg.Cp, lpeg.Cs, lpeg.Cc

local END = -P(1)

local Ascii = R "\0\127"
local MBHead = R "\194\244"
local MBData = R "\128\191"
local NL = P "\n"
local Char = (Ascii + MBHead * MBData ^ 1) - NL
local Space = S " \t" + P "　"
local Tab = P "\t" + P "【タブ】"
local Equal = P "＝"
local AsciiEqual = P "="
local Empty = Space ^ 0 * NL
-- Only full-width parentheses enclose references: SATORI reads "(" and ")"
-- as text.
local ValueHead = P "（"
local ValueTail = P "）"
local TalkHead = P "＊"
local WordListHead = P "＠"
local Head = TalkHead + WordListHead
-- A head's name runs to the first tab or the line end; "＊" and "＠" after the
-- first mark belong to it, as in SATORI.
local Name = (-(NL + Tab) * Char) ^ 1
local LogicalOperator = P "＆＆" + P "&&" + P "｜｜" + P "||"
local ComparisonOperator = P "＝＝" + P "==" + P "！＝" + P "!=" + P "＞＝" + P ">="
  + P "＜＝" + P "<=" + P "＞" + P ">" + P "＜" + P "<"
local Escape = P "φφ" ^ 0 * (P "φ" * (ValueHead + ValueTail)) ^ 1
-- Inside a reference SATORI joins a line with the next, without the tabs
-- that begin it.
local Joint = NL * P "\t" ^ 0
-- A joint inside a run of text, which the run's text leaves out.
local JointDropped = Cg(Joint * Cc(""))

-- A "＄" line that has no tab, no "＝" and no "【タブ】" anywhere, its
-- references and the lines they join included: SATORI splits such a line at
-- its first "=".
local WithoutSeparator = P {
  "line",
  line = (Escape + V "group" + (Char - Tab - Equal - ValueHead)) ^ 0 * NL,
  group = ValueHead * (Escape + V "group" + Joint + (Char - Tab - Equal - ValueHead - ValueTail)) ^ 0 * ValueTail,
}

local JumpMark = "＞"
local ChoiceMark = "＿"

local built = {}

local function build(positions)
  -- With positions, the record that p is part of also holds `at`, the
  -- position where p begins; without, p as it is.
  local function at(p)
    if positions then
      return Cg(Cp(), "at") * p
    end
    return p
  end

  -- With positions, a section also holds `stop`, the position after it.
  local SectionStop = positions and Cg(Cp(), "stop") or P(true)
  -- A talk always holds `start`, the position of its head: the analysis looks
  -- for "\q[" choices only in the talks that hold one. (A position taken
  -- before the talk's lines costs far less than one after them.)
  local TalkStart = Cg(Cp(), "start")

  -- One value rule: a row of element records, each a parenthesised group
  -- (read with the inner rule) or a run of text that ends at the stop set.
  -- Inside a group a run goes on over the lines it joins.
  local function valueRule(stop, joined)
    local group = ValueHead * Ct((V "inner" + Joint) ^ 0) * (ValueTail + T "ValueTail")
    local piece = Escape + (Char - stop)
    local text = piece ^ 1
    if joined then
      -- Most runs join no line: those are captured as they stand, which
      -- costs no level of nesting.
      text = piece ^ 1 * -NL + Cs(piece ^ 1 * (JointDropped * piece ^ 0) ^ 1)
    end
    return (Ct(at(Cg(group, "var") + Cg(text, "name")))) ^ 1
  end

  -- A talk line that begins with "＞" jumps to another talk, one that begins
  -- with "＿" offers a choice. Such records are marked `jump` or `choice`, so
  -- that the analysis looks at these lines only.
  local Marks = (Cg(#P(JumpMark) * Cc(true), "jump") + Cg(#P(ChoiceMark) * Cc(true), "choice")) ^ -1
  -- The grammar of a dictionary whose head lines end with `headEnd`. One
  -- grammar, so that each rule used in several places is made and compiled
  -- once.
  local function dictionary(headEnd)
    local Talk = Ct(TalkStart * TalkHead * at(Cg(Name ^ 0, "talktag")) * headEnd
      * (Ct(at((V "declaration" + -Head * Marks * V "rvalue") * NL)) + Empty) ^ 0 * SectionStop)
    local WordList = Ct(WordListHead * at(Cg(Name, "wordtag")) * headEnd
      * (Ct(at(-Head * V "rvalue")) * NL + Empty) ^ 0 * SectionStop)
    return P {
      "dictionary",
      dictionary = (-Head * Char ^ 1 * NL + Empty) ^ 0 * Ct((Ct(Cg(Talk, "talk") + Cg(WordList, "word"))) ^ 0) * END,
      conditions = (Tab * Cg(V "condition" ^ 0, "condition")) ^ 0,
      condition = Ct(V "condition1" * (Ct(Cg(LogicalOperator, "logical")) * V "condition1") ^ 0),
      condition1 = Ct(V "conditionValue" * (Ct(Cg(ComparisonOperator, "comparison")) * V "conditionValue") ^ 0),
      declaration = P "＄" * Cg(Ct(V "lvalue"), "l") * (Tab + Equal) * Cg(Ct(V "rvalue"), "r") ^ 0
        + P "＄" * #WithoutSeparator * Cg(Ct(V "asciiLvalue"), "l") * AsciiEqual * Cg(Ct(V "rvalue"), "r") ^ 0,
      lvalue = valueRule(ValueHead + Equal + Tab),
      asciiLvalue = valueRule(ValueHead + AsciiEqual),
      rvalue = valueRule(ValueHead),
      conditionValue = valueRule(ValueHead + Equal + Tab + LogicalOperator + ComparisonOperator),
      inner = valueRule(ValueHead + ValueTail, true),
    }
  end

  local HeadEnd = V "conditions" * NL
  return {
    Grammar = dictionary(HeadEnd),
    -- SATORI loads a head line whose condition does not parse, without its
    -- condition from the first tab on.
    Loading = dictionary(HeadEnd + Tab * Char ^ 0 * NL),
  }
end

local find, byte = string.find, string.byte

local function advance(text, position, count, isStart)
  local remaining = count
  while true do
    local lineEnd = find(text, "\n", position, true)
    local before = lineEnd and lineEnd - position
    if not before or before > remaining or (before == remaining and not isStart) then
      return position + remaining
    end
    remaining = remaining - before
    position = lineEnd + 1
    while byte(text, position) == 9 do
      position = position + 1
    end
  end
end

return {
  Char = Char,
  advance = advance,
  Tab = Tab,
  JumpMark = JumpMark,
  Error = {
    ValueTail = "\"）\" expected:",
    fail = "syntax error:",
  },
  build = function(positions)
    positions = positions and true or false
    local patterns = built[positions]
    if not patterns then
      patterns = build(positions)
      built[positions] = patterns
    end
    return patterns
  end,
}
