-- Table-driven cases for the lpeglabel module beyond the shared vectors:
-- captures, throws, failure positions, awkward subjects, limits and errors.
--   LUA_CPATH_5_4='<build>/lua/?.so;;' lua5.4 lpeglabel_cases.lua
-- Each case is a Lua chunk (named "t", so errors read "t:1: ...") run with
-- the module in `m`; its results are serialised and compared.
local m = require "lpeglabel"

local function ser(v)
  local tv = type(v)
  if tv == "table" then
    local parts, n = {}, 0
    while rawget(v, n + 1) ~= nil do n = n + 1; parts[n] = ser(v[n]) end
    local keys = {}
    for k in next, v do
      if not (math.type(k) == "integer" and k >= 1 and k <= n) then keys[#keys + 1] = k end
    end
    table.sort(keys, function(a, b)
      if type(a) ~= type(b) then return type(a) < type(b) end
      return a < b
    end)
    for _, k in ipairs(keys) do
      local ks = type(k) == "string" and k:match("^[%a_][%w_]*$") and k or "[" .. ser(k) .. "]"
      parts[#parts + 1] = ks .. "=" .. ser(v[k])
    end
    return "{" .. table.concat(parts, ",") .. "}"
  elseif tv == "string" then
    return '"' .. v:gsub('[%c"\\\128-\255]', function(c) return string.format("\\x%02X", c:byte()) end) .. '"'
  end
  return tostring(v)
end

local function run(code)
  local f = assert(load("local m = ... " .. code, "=t"))
  local res = table.pack(pcall(f, m))
  if not res[1] then return "error: " .. tostring(res[2]) end
  local out = {}
  for i = 2, res.n do out[#out + 1] = ser(res[i]) end
  return table.concat(out, ", ")
end

-- Patterns used by several cases.
local prelude = [[
local Char = (m.R"\0\127" + m.R"\194\244" * m.R"\128\191"^1) - m.P"\n"
local function nest(f, n, p) for _ = 1, n do p = f(p) end return p end
]]

local cases = {
  -- Building capture values allocates, so finalizers run meanwhile; one that
  -- matches again must not disturb the records being read. This case comes
  -- first: the collector runs during the match only while little else is
  -- alive.
  { "a match inside a finalizer while captures are built",
    [[collectgarbage()
      local inner, hits = m.Ct(m.C(1)^0), 0
      local function arm()
        setmetatable({}, { __gc = function()
          hits = hits + 1
          if hits < 5 then m.match(inner, ("x"):rep(300000)) arm() end
        end })
      end
      local s = ("ab"):rep(100000)
      arm()
      local t = m.match(m.Ct(m.Ct(m.C(1))^0), s)
      return #t, t[1][1], t[200000][1], hits > 1]], '200000, "a", "b", true' },
  -- Captures made inside a part that later fails are dropped with it.
  { "dropped: failed alternative inside a rule",
    [[return m.match(m.P{"S", S = m.Ct(m.V"A" + m.C"ab"), A = m.C"a" * m.C"x"}, "ab")]], '{"ab"}' },
  { "dropped: failed last round of a repetition",
    [[return m.match(m.Ct((m.C"a" * m.C"b")^0), "ababa")]], '{"a","b","a","b"}' },
  { "dropped: captures inside predicates",
    [[return m.match(m.Ct(#m.C"a" * -m.C"b" * m.C(1)), "ac")]], '{"a"}' },
  { "dropped: failed optional part",
    [[return m.match(m.Ct(m.C"a" * (m.Cg(m.P"b", "k") * m.P"z")^-1 * m.C"b"), "ab")]], '{"a","b"}' },
  { "dropped: named group of a failed round keeps the earlier value",
    [[return m.match(m.Ct((m.Cg(m.C(1), "k") * m.P";")^0), "a;b;c")]], '{k="b"}' },

  -- Nested tables and named groups.
  { "nested tables keep their order",
    [[return m.match(m.Ct(m.Ct(m.C"a" * m.Ct(m.C"b")) * m.Ct(m.C"c")), "abc")]], '{{"a",{"b"}},{"c"}}' },
  { "records in a list with fields",
    [[local item = m.Ct(m.Cg(m.R"az"^1, "w") * m.Cg(m.R"09"^0, "n"))
      return m.match(m.Ct((item * m.P" "^-1)^0), "ab12 c d3")]], '{{n="12",w="ab"},{n="",w="c"},{n="3",w="d"}}' },
  { "named group over named groups and empty constants stores the text",
    [[return m.match(m.Ct(m.Cg(m.Cg(m.P"a", "y") * m.Cc() * m.P"b", "x")), "ab")]], '{x="ab"}' },
  { "named group over an anonymous group stores that group's text",
    [[return m.match(m.Ct(m.Cg(m.Cg(m.P"a") * m.P"b", "x")), "ab")]], '{x="a"}' },
  { "named group over an empty match stores the empty string",
    [[return m.match(m.Ct(m.P"a" * m.Cg(m.P"b"^0, "x")), "ac")]], '{x=""}' },
  { "named group keeps the first value only",
    [[return m.match(m.Ct(m.Cg(m.Cc("one", "two"), "x")), "")]], '{x="one"}' },
  { "named group outside a table gives nothing, other captures stay",
    [[return m.match(m.Cg(m.C"a", "x") * m.C"b", "ab")]], '"b"' },
  { "a nil constant removes a field",
    [[return m.match(m.Ct(m.Cg(m.Cc(1), "k") * m.Cg(m.Cc(nil), "k") * m.Cg(m.Cc(2), "j")), "")]], '{j=2}' },
  { "several values of one capture are appended in order",
    [[return m.match(m.Ct(m.Cc(1, 2) * m.C(m.C"a" * m.C"b")), "ab")]], '{1,2,"ab","a","b"}' },
  { "top-level values and the end position",
    [[return m.match(m.C"a" * m.Cc(true, nil) * m.Ct(m.P"b"), "ab")]], '"a", true, nil, {}' },
  { "positions count from 1, also at the end and in a round that stays",
    [[return m.match((m.P"x" * m.Cp())^0 * m.Cp(), "xxy")]], '2, 3, 3' },
  { "a position as a field and an item; one of a dropped alternative is gone",
    [[return m.match(m.Ct(m.Cg(m.Cp(), "at") * (m.P"a" * m.Cp() * m.P"z" + m.P"ab") * m.Cp()), "abc")]], '{3,at=1}' },
  { "a position in a later start",
    [[return m.match(m.Cp() * m.P"c", "abc", 3)]], '3' },
  -- A substitution: the text with each capture inside replaced by its first
  -- value; a capture without a value keeps its text.
  { "substitution of groups of constants, and of none",
    [[return m.match(m.Cs((m.Cg(m.P"\n" * m.P"\t"^0 * m.Cc("")) + m.R"az")^0), "a\n\tb\nc")]], '"abc"' },
  { "substitution keeps text without captures and takes first values",
    [[return m.match(m.Cs(m.P"x" * m.Cg(m.P"y", "k") * m.C(m.P"z") * m.Cc("1", "2")), "xyz")]], '"xyz1"' },
  { "substitution inside a table as a named field",
    [[return m.match(m.Ct(m.Cg(m.Cs(m.P"a" * m.Cg(m.P"-" * m.Cc("")) * m.P"b"), "name")), "a-b")]], '{name="ab"}' },
  { "substitution by a value that is no string",
    [[return pcall(m.match, m.Cs(m.Cc(true)), "")]], 'false, "invalid replacement value (a boolean)"' },
  { "a table at top level, nothing else",
    [[return m.match(m.Ct(m.P"x"^0), "")]], '{}' },

  -- Throws outside predicates end the match at once with their position.
  { "throw through rules, repetitions and choices",
    [[return m.match(m.P{"S", S = (m.V"A" + m.P"z")^0, A = m.P"a" * (m.P"b" + m.T"Missing")}, "abac")]],
    'nil, "Missing", 4' },
  { "throw after multi-byte text",
    [[return m.match(m.P"（" * m.R"az"^0 * (m.P"）" + m.T"ValueTail"), "（ab")]], 'nil, "ValueTail", 6' },
  { "throw label from a number",
    [[return m.match(m.T(5), "")]], 'nil, 5, 1' },
  { "a throw that is not reached does nothing",
    [[return m.match(m.P"x" * m.T"L", "ab")]], 'nil, "fail", 1' },
  -- Inside a predicate a throw abandons the operand, also through a rule.
  { "throw in a rule called inside an and-predicate",
    [[return m.match(m.P{"S", S = #(m.V"C" * m.P"z" + m.P"q") * m.P"q", C = m.T"x"}, "q")]], 'nil, "fail", 1' },
  { "throw in a rule called inside a not-predicate",
    [[return m.match(m.P{"S", S = -(m.V"C" + m.P"q") * m.P"q", C = m.P"q" * m.T"x"}, "q")]], '2' },
  { "throw inside nested predicates abandons the inner one only",
    [[return m.match(#(#(m.P"a" * m.T"x") + m.P"a") * m.C(1), "a")]], '"a"' },
  { "throw inside a predicate overwrites the farthest failure",
    [[return m.match(-(m.P"a" * #(m.P"b" * m.T"x")) * m.P"c", "ab")]], 'nil, "fail", 3' },

  -- Failure positions.
  { "multi-byte literal failing at its third byte",
    [[return m.match(m.P"【タブ】", "【タ\xE3\x83")]], 'nil, "fail", 9' },
  { "a given-up multi-byte alternative counts where it failed",
    [[return m.match((m.P"＝＝x" + m.P"＝") * m.P"y", "＝＝q")]], 'nil, "fail", 7' },
  { "not-predicate over a multi-byte choice counts after the delimiter",
    [[return m.match((-(m.P"\t" + m.P"【タブ】") * 1)^0 * -1, "ab【タブ】")]], 'nil, "fail", 15' },
  { "not-predicate over one byte counts at its own position",
    [[return m.match((-m.P"\t" * 1)^0 * -1, "ab\tc")]], 'nil, "fail", 3' },
  { "failure at the end of the subject",
    [[return m.match(m.P"ab" * m.P(1), "ab")]], 'nil, "fail", 3' },
  { "end test at the end succeeds",
    [[return m.match(m.P"ab" * -1, "ab")]], '3' },
  { "failure position relative to init",
    [[return m.match(m.P"bc" * m.P"x", "abcd", 2)]], 'nil, "fail", 3' },
  { "init beyond the end starts at the end",
    [[return m.match(m.P(-1), "abc", 10)]], '4' },
  { "lookbehind of one byte at the start fails there",
    [[return m.match(m.B"a", "abc")]], 'nil, "fail", 1' },
  { "lookbehind over multi-byte text",
    [[return m.match(m.P"＊" * m.B"＊" * m.C(1), "＊x")]], '"x"' },

  -- Awkward subjects.
  { "NUL bytes in literals and sets",
    [[return m.match(m.P"a\0b" * m.S"\0z" * m.R"\0\0", "a\0bz\0")]], '6' },
  { "NUL byte against a literal",
    [[return m.match(m.P"a\0b", "a\0c")]], 'nil, "fail", 3' },
  { "invalid UTF-8 stops the character loop",
    prelude .. [[return m.match(Char^1 * -1, "a\xE3\x81\xFF")]], 'nil, "fail", 4' },
  { "a lead byte without continuation",
    prelude .. [[return m.match(Char^0 * -1, "ab\xE3")]], 'nil, "fail", 4' },
  { "stray continuation byte",
    prelude .. [[return m.match(Char^0 * -1, "\x80")]], 'nil, "fail", 1' },
  { "empty subject: end, empty literal and a table",
    [[return m.match(-1, ""), m.match("", ""), m.match(m.Ct(m.C(1)^0), "")]], '1, 1, {}' },
  { "empty subject: a byte fails at 1",
    [[return m.match(m.P(1), "")]], 'nil, "fail", 1' },
  { "a number as the subject",
    [[return m.match(m.P"12", 123)]], '3' },

  -- Limits: errors, never crashes, and no C recursion per level.
  { "nested anonymous groups hit the nesting limit",
    prelude .. [[return m.match(nest(m.Cg, 201, m.C"a"), "a")]], 'error: t:3: subcapture nesting too deep' },
  { "nested simple captures up to the limit work",
    prelude .. [[return select("#", m.match(nest(m.C, 200, m.C"a"), "a"))]], '201' },
  { "named groups directly in tables do not add a level",
    prelude .. [[local p = nest(function(q) return m.Ct(m.Cg(q, "k")) end, 200, m.C"a")
      return m.match(p, "a") ~= nil]], 'true' },
  { "a named group without captures in the deepest allowed table is no level",
    prelude .. [[local ok = pcall(m.match, nest(m.Ct, 201, m.Cg(m.P"a", "k")), "a")
      return ok, pcall(m.match, nest(m.Ct, 202, m.Cg(m.P"a", "k")), "a")]],
    'true, false, "subcapture nesting too deep"' },
  { "deep capture nesting from recursion stops with the nesting error",
    prelude .. [[m.setmaxstack(200000)
      local ok, err = pcall(m.match, m.P{"S", S = m.Ct(m.P"(" * m.V"S" * m.P")" + m.P"x")}, ("("):rep(90000) .. "x" .. (")"):rep(90000))
      m.setmaxstack(400)
      return ok, err]], 'false, "subcapture nesting too deep"' },
  { "deep recursion with a raised limit matches",
    [[m.setmaxstack(100000)
      local r = m.match(m.P{"S", S = m.P"(" * m.V"S" * m.P")" + m.P"x"}, ("("):rep(90000) .. "x" .. (")"):rep(90000))
      m.setmaxstack(400)
      return r]], '180002' },
  { "deep recursion beyond the raised limit overflows",
    [[m.setmaxstack(1000)
      local ok, err = pcall(m.match, m.P{"S", S = m.P"(" * m.V"S" * m.P")" + m.P"x"}, ("("):rep(5000) .. "x" .. (")"):rep(5000))
      m.setmaxstack(400)
      return ok, err]], 'false, "backtrack stack overflow (current limit is 1000)"' },
  { "many captures in one table",
    [[local t = m.match(m.Ct(m.C(1)^0), ("ab"):rep(100000)) return #t, t[1], t[200000] ]], '200000, "a", "b"' },
  { "long optional chain",
    [[return m.match(m.P"a"^-500, ("a"):rep(1000))]], '501' },
  -- Trees too deep to walk within the stack budget end in an error (found by
  -- fuzzing: compiling thousands of nested captures overflowed the C stack).
  { "a pattern nested too deeply to compile",
    [[return m.match(m.P"a"^-200000, "aaa")]], 'error: t:1: pattern too complex' },
  { "a pattern nested too deeply to measure",
    [[return m.B(m.P"a"^-200000)]], 'error: t:1: pattern too complex' },
  { "thousands of nested captures end in an error",
    prelude .. [[local ok, err = pcall(m.match, nest(m.C, 3000, m.P"a"), "a")
      return ok, err == "pattern too complex" or err == "subcapture nesting too deep"]], 'false, true' },

  -- Errors raised while building.
  { "range of three characters", [[return m.R"abc"]], "error: t:1: bad argument #1 to 'R' (range must have two characters)" },
  { "set of nil", [[return m.S(nil)]], "error: t:1: bad argument #1 to 'S' (string expected, got nil)" },
  { "reference to nil", [[return m.V(nil)]], "error: t:1: bad argument #1 to 'V' (non-nil value expected)" },
  { "throw of a table", [[return m.T({})]], "error: t:1: bad argument #-1 to 'T' (string expected, got table)" },
  { "power of a string", [[return m.P"a"^"x"]], "error: t:1: bad argument #2 to 'pow' (number expected, got string)" },
  { "power of a fraction", [[return m.P"a"^1.5]], "error: t:1: bad argument #2 to 'pow' (number has no integer representation)" },
  { "missing argument of P", [[return m.P()]], "error: t:1: bad argument #1 to 'P' (value expected)" },
  { "operand that is not a pattern", [[return m.P"a" * nil]], "error: t:1: bad argument #2 to 'mul' (lpeg-pattern expected, got nil)" },
  { "a table operand is a grammar", [[return m.P"a" * {}]], "error: t:1: grammar has no initial rule" },
  { "lookbehind too long", [[return m.B(m.P(256))]], "error: t:1: bad argument #1 to 'B' (pattern too long to look behind)" },
  { "too many rules",
    [[local t = {"r1"} for i = 1, 1001 do t["r" .. i] = m.P"a" end return m.P(t)]],
    "error: t:1: bad argument #1 to 'P' (grammar has too many rules)" },
  { "stack limit out of range", [[return m.setmaxstack(0)]], "error: t:1: bad argument #1 to 'setmaxstack' (out of range)" },
  { "rule key that is a table",
    [[return m.P{"S", S = m.P"a", [{}] = 1}]], "error: t:1: rule '(a table)' is not a pattern" },
  { "undefined rule inside an unreferenced rule",
    [[return m.P{"S", S = m.P"a", T = m.V"Q"}]], "error: t:1: rule 'Q' undefined in given grammar" },
  { "left recursion through two rules names the last one entered",
    [[return m.P{"S", S = m.V"A", A = m.V"B", B = m.V"A" * "x"}]], "error: t:1: rule 'B' may be left recursive" },
  { "left recursion through three rules",
    [[return m.P{"S", S = m.V"A", A = m.V"B", B = m.V"C", C = m.V"A" * "x"}]], "error: t:1: rule 'A' may be left recursive" },
  { "left recursion behind a nullable prefix",
    [[return m.P{"S", S = m.P"a"^0 * m.V"S"}]], "error: t:1: rule 'S' may be left recursive" },
  { "an unreferenced rule is not checked for empty loops",
    [[return m.match(m.P{"S", S = m.P"a", T = m.V"A"^0, A = m.P"a"^-1}, "a")]], '2' },
  -- A throw whose recovery rule matches the empty string lets its pattern
  -- succeed without consuming: repeating it would never end (found by fuzzing).
  { "repetition of a throw that recovers with nothing",
    [[local g = m.P{"S", S = m.T"B", B = m.P""} return g^1]], "error: t:1: loop body may accept empty string" },
  { "empty loop over a throw that recovers with nothing",
    [[return m.P{"S", S = (m.P"a" + m.T"B")^0, B = m.P"b"^-1}]], "error: t:1: empty loop in rule 'S'" },
  { "left recursion through a recovery that consumes nothing",
    [[return m.P{"S", S = m.T"A" * m.V"S", A = m.P""}]], "error: t:1: rule 'S' may be left recursive" },
  { "left recursion through a nested grammar that recovers with nothing",
    [[local inner = m.P{"S", S = m.T"A", A = m.P""}
      return m.P{"S", S = inner * m.V"S"}]], "error: t:2: rule 'S' may be left recursive" },
  { "a recovery that consumes is repeated normally",
    [[return m.match(m.P{"S", S = (m.P"a" + m.T"B")^0 * -1, B = m.P"b"}, "abab")]], '5' },
  { "empty loop through a reference",
    [[return m.P{"S", S = m.P"x" * m.V"A"^1, A = m.P"a"^-1}]], "error: t:1: empty loop in rule 'S'" },

  -- Module surface.
  { "booleans and numbers as patterns",
    [[return m.match(true, ""), m.match(false, "a"), m.match(1.5, "ab"), m.match(-1, "a")]], '1, nil, 1, nil, "fail", 1' },
  { "and-predicate drops its captures",
    [[return m.match(#m.C"a" * m.P"a", "a")]], '2' },
  { "operators convert strings on either side",
    [[return m.match("a" * m.P"b" + "c", "ab"), m.match(m.P"x" + "c", "c"), m.match("a" - m.P"b", "a")]], '3, 2, 2' },
  { "a rule pattern used in two grammars stays independent",
    [[local r = m.P"a" * m.V"B"
      local g1 = m.P{"A", A = r, B = m.P"1"}
      local g2 = m.P{"A", A = r, B = m.P"2"}
      return m.match(g1, "a1"), m.match(g2, "a2"), m.match(g1, "a2")]], '3, 3, nil, "fail", 2' },
  { "a pattern matched many times keeps its program",
    [[local p = m.Ct(m.C(m.R"az"^1) * (m.P"," * m.C(m.R"az"^1))^0)
      local n = 0
      for _ = 1, 1000 do n = n + #m.match(p, "ab,cd,ef") end
      return n]], '3000' },
  { "patterns print as lpeg-pattern",
    [[return tostring(m.P"a"):match("^lpeg%-pattern: ") ~= nil, getmetatable(m.P"a").__index == m]], 'true, true' },
  { "pattern arguments accept methods",
    [[return m.P"a":match("a"), (m.P"a" * 1):match("ab")]], '2, 3' },
}

local passed, failed = 0, 0
for _, c in ipairs(cases) do
  local got = run(c[2])
  if got == c[3] then
    passed = passed + 1
  else
    failed = failed + 1
    print("FAIL " .. c[1])
    print("  expected: " .. c[3])
    print("  got:      " .. got)
  end
end
print(string.format("%d passed, %d failed", passed, failed))
os.exit(failed == 0 and 0 or 1)
