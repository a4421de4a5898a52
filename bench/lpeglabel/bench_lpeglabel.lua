-- Times the same patterns and subjects under our lpeglabel module and under
-- Debian's LPeg 1.0.2, and prints the times and the ratio ours/lpeg.
--   LUA_CPATH_5_4='<build>/lua/?.so;;' lua5.4 bench_lpeglabel.lua [rounds]
-- Both modules register the metatable "lpeg-pattern", so each runs in its own
-- lua5.4 process (this script with --worker MODULE); the parent prints the
-- table. Lower ratios are better; the target is at most 1.0 for every case,
-- and at most 0.6 for the real dictionaries. Results are compared in full.
-- LPEGLABEL_BENCH_ONLY=<Lua pattern> keeps only the cases whose name matches.
-- The real dictionaries of ../shared/corpus (beside the work tree; another
-- folder with LPEGLABEL_BENCH_CORPUS) make one more case when they are there.
local rounds = tonumber(arg[1]) or 5
local worker = arg[2] == "--worker" and arg[3]
local here = arg[0]:match("^(.*)/") or "."

local function shell_quote(text) return "'" .. text:gsub("'", "'\\''") .. "'" end

local function read_file(path)
  local file = assert(io.open(path, "rb"))
  local content = file:read("a")
  file:close()
  return content
end

if not worker then
  local script = arg[0]
  local corpus_texts = dofile(here .. "/corpus_texts.lua")(here, shell_quote)
  local function run_worker(module)
    local cmd = string.format("lua5.4 %s %d --worker %s %s", shell_quote(script), rounds, module,
      corpus_texts and shell_quote(corpus_texts.file) or "")
    local pipe = assert(io.popen(cmd))
    local rows = {}
    for line in pipe:lines() do
      local name, time, digest = line:match("^(.-)\t(%S+)\t(.*)$")
      if name then rows[#rows + 1] = { name = name, time = tonumber(time), digest = digest } end
    end
    assert(pipe:close(), "worker for " .. module .. " failed")
    return rows
  end
  local ours, lpeg = run_worker("lpeglabel"), run_worker("lpeg")
  if corpus_texts then
    os.remove(corpus_texts.file)
    print(corpus_texts.description)
  else
    print("no corpus folder: the case of the real dictionaries is skipped")
  end
  print(string.format("%-44s %10s %10s %7s", "case", "ours (s)", "lpeg (s)", "ratio"))
  for i, o in ipairs(ours) do
    local l = lpeg[i]
    local same = read_file(o.digest) == read_file(l.digest)
    os.remove(o.digest)
    os.remove(l.digest)
    local note = same and "" or "   (results differ!)"
    print(string.format("%-44s %10.4f %10.4f %7.2f%s", o.name, o.time, l.time, o.time / l.time, note))
  end
  return
end

local m = require(worker)  -- plain LPeg has no m.T; the subjects never reach a throw

-- Deterministic subjects.
local function rng(seed)
  local x = seed
  return function(n)
    x = (x * 1103515245 + 12345) % 2147483648
    return x % n
  end
end

local kana = {}
for c = 0x3041, 0x3093 do kana[#kana + 1] = utf8.char(c) end
local kanji = { "会", "話", "辞", "書", "名", "前", "今", "日", "天", "気", "時", "間" }
local ascii_words = { "hello", "world", "ghost", "shell", "talk", "word", "value" }

local function japanese_text(bytes, seed)
  local r, parts, n = rng(seed), {}, 0
  while n < bytes do
    local piece
    local k = r(10)
    if k < 5 then piece = kana[r(#kana) + 1]
    elseif k < 8 then piece = kanji[r(#kanji) + 1]
    elseif k < 9 then piece = ascii_words[r(#ascii_words) + 1]
    else piece = r(4) == 0 and "\n" or " " end
    parts[#parts + 1] = piece
    n = n + #piece
  end
  return table.concat(parts)
end

-- Dictionary-like text: head lines, body lines with nested references.
local function dictionary_text(bytes, seed)
  local r, lines, n = rng(seed), {}, 0
  local function word() return kanji[r(#kanji) + 1] .. kana[r(#kana) + 1] .. kanji[r(#kanji) + 1] end
  local function value(depth)
    local parts = {}
    for _ = 1, r(4) + 1 do
      if depth < 3 and r(3) == 0 then parts[#parts + 1] = "（" .. value(depth + 1) .. "）"
      else parts[#parts + 1] = word() end
    end
    return table.concat(parts)
  end
  while n < bytes do
    local line
    if r(8) == 0 then line = (r(2) == 0 and "＊" or "＠") .. word() .. "\t" .. value(1)
    else line = value(1) end
    lines[#lines + 1] = line
    n = n + #line + 1
  end
  return table.concat(lines, "\n") .. "\n"
end

local cases = {}
local function case(name, build, subject)
  cases[#cases + 1] = { name = name, build = build, subject = subject }
end

local big = japanese_text(10 * 1024 * 1024, 7)
local needle_subject = big .. "終端の目印"
case("literal search, 10 MB", function(m)
  local needle = m.P"終端の目印"
  return (1 - needle)^0 * needle
end, needle_subject)

case("UTF-8 character loop, 10 MB", function(m)
  local char = m.R"\0\127" + m.R"\194\244" * m.R"\128\191"^1
  return char^0 * -1
end, big)

local choice_words = {}
for i = 1, 40 do choice_words[i] = kanji[(i % #kanji) + 1] .. kana[(i * 7 % #kana) + 1] end
case("choice of 40 multi-byte literals, 10 MB", function(m)
  local alt = m.P(choice_words[1])
  for i = 2, #choice_words do alt = alt + m.P(choice_words[i]) end
  return (alt + 1)^0 * -1
end, big)

local dict = dictionary_text(3 * 1024 * 1024, 11)
local function record_grammar(m)
  local NL = m.P"\n"
  local Head = m.P"＊" + m.P"＠"
  local Open, Close = m.P"（" + m.P"(", m.P"）" + m.P")"
  local Char = (m.R"\0\127" + m.R"\194\244" * m.R"\128\191"^1) - NL
  local Value = m.P{ "V",
    V = m.Ct((m.Ct(m.Cg(Open * m.Ct((m.V"V" + NL)^0) * (Close + (m.T and m.T"ValueTail" or m.P(false))), "var"))
            + m.Ct(m.Cg((Char - Open - Close)^1, "name")))^1) }
  local Line = m.Ct(m.Cg(Head * (Char - m.P"\t")^1, "tag") * m.P"\t" * m.Cg(Value, "value"))
             + m.Ct(m.Cg(Value, "value"))
  return m.Ct((Line * NL + NL)^0) * -1
end
case("records with Ct/Cg, 3 MB dictionary text", record_grammar, dict)

-- The dictionary grammar of the product itself, its module loaded with the
-- given lpeg. Plain LPeg has no throw; a failing pattern stands in, which
-- this subject never reaches.
local function product_grammar(m)
  local file = io.open(here .. "/../../modules/dicheck/grammar.lua")
  if not file then return nil end
  local source = file:read("a")
  file:close()
  local lpeg = setmetatable({ T = m.T or function() return m.P(false) end }, { __index = m })
  local env = setmetatable({ require = function() return lpeg end }, { __index = _G })
  return assert(load(source, "=dicheck grammar", "t", env))().build(false).Grammar
end
if product_grammar(m) then
  case("dicheck's grammar, 3 MB dictionary text", product_grammar, dict)
  if arg[4] then
    case("dicheck's grammar, corpus texts", product_grammar, dofile(arg[4]))
  end
end

local function clock(f)
  local best = math.huge
  for _ = 1, rounds do
    collectgarbage("collect")  -- each round starts from the same heap
    local t0 = os.clock()
    f()
    local t = os.clock() - t0
    if t < best then best = t end
  end
  return best
end

-- The results written out in full, with table keys in a fixed order, into a
-- temporary file whose name is returned: the parent compares the two files.
local function digest(results)
  local out = {}
  local function write(v)
    if type(v) ~= "table" then
      out[#out + 1] = type(v) == "string" and string.format("%q", v) or tostring(v)
      return
    end
    local keys = {}
    for k in pairs(v) do keys[#keys + 1] = k end
    table.sort(keys, function(a, b)
      if type(a) ~= type(b) then return type(a) == "number" end
      return a < b
    end)
    out[#out + 1] = "{"
    for _, k in ipairs(keys) do
      out[#out + 1] = tostring(k) .. "="
      write(v[k])
      out[#out + 1] = ","
    end
    out[#out + 1] = "}"
  end
  for _, r in ipairs(results) do
    write(r)
    out[#out + 1] = "\n"
  end
  local name = os.tmpname()
  local file = assert(io.open(name, "wb"))
  file:write(table.concat(out))
  file:close()
  return name
end

local only = os.getenv("LPEGLABEL_BENCH_ONLY")
for _, c in ipairs(cases) do
  if only and not c.name:match(only) then goto next end
  local p = c.build(m)
  local subjects = type(c.subject) == "table" and c.subject or { c.subject }
  local results = {}
  for i, subject in ipairs(subjects) do results[i] = m.match(p, subject) end
  local written = digest(results)
  results = nil
  local t = clock(function()
    for _, subject in ipairs(subjects) do m.match(p, subject) end
  end)
  print(string.format("%s\t%.6f\t%s", c.name, t, written))
  ::next::
end
