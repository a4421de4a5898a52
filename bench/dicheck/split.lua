-- Runs the dicheck module once over the given files and prints where its
-- processor time went, timing its own functions from outside. The report
-- itself is discarded.
-- usage: lua5.4 split.lua path/to/dicheck.lua [-r replace.txt] files...

local clock = os.clock
local spent = { read = 0, match = 0, parse = 0, analysis = 0 }

local function timed(key, fn)
  return function(...)
    local start = clock()
    local results = table.pack(fn(...))
    spent[key] = spent[key] + clock() - start
    return table.unpack(results, 1, results.n)
  end
end

local module_path = arg[1]
local words = table.move(arg, 2, #arg, 1, {})
local started = clock()
local main_called, analysis_done

local real_stdout = io.stdout
io.output("/dev/null")
local real_print = print
print = function(...) io.write(table.concat({ ... }, "\t"), "\n") end

-- A tree whose checker runs in stage modules has its functions wrapped in
-- those modules; in older trees they are the module's own, found through the
-- debug library.
local function wrapStages()
  local Text = require "dicheck.text"
  local grammar = require "dicheck.grammar"
  local load = require "dicheck.load"
  local analysis = require "dicheck.analysis"
  Text.read = timed("read", Text.read)
  -- Patterns are made at start-up, as in older trees.
  local build = grammar.build
  build(false)
  grammar.build = function(positions)
    local timedPatterns = {}
    for name, pattern in pairs(build(positions)) do
      timedPatterns[name] = { match = timed("match", function(_, text) return pattern:match(text) end) }
    end
    return timedPatterns
  end
  local parse = timed("parse", load.parse)
  load.parse = function(...)
    main_called = main_called or clock()
    return parse(...)
  end
  local interpret, passes = timed("analysis", analysis.interpret), 0
  analysis.interpret = function(...)
    local result = interpret(...)
    passes = passes + 1
    if passes == 2 then
      analysis_done = clock()
    end
    return result
  end
  arg = { [0] = "dicheck", table.unpack(words) }
  dofile(module_path)
end

if package.searchpath("dicheck.load", package.path) then
  wrapStages()
else
  require("internals")(module_path, words, function(internals)
    main_called = clock()
    local grammar = internals.Grammar
    -- Reading is the text module's, or in older trees a function of the
    -- module's own.
    if internals.Text then
      internals.Text.read = timed("read", internals.Text.read)
    else
      internals.replace("readText", timed("read", internals.readText), { "parse", "getReplaceList" })
    end
    internals.replace("Grammar", { match = timed("match", function(_, text) return grammar:match(text) end) }, { "parse" })
    internals.replace("parse", timed("parse", internals.parse), { "main" })
    local interpret = timed("analysis", internals.interpret)
    internals.replace("interpret", function(...)
      local result = interpret(...)
      analysis_done = clock()
      return result
    end, { "main" })
  end)
end
local finished = clock()
print = real_print

local function row(what, seconds)
  real_stdout:write(("  %-28s %7.3f s\n"):format(what, seconds))
end
real_stdout:write("processor time by step:\n")
row("start-up (requires, patterns)", main_called - started)
row("reading and conversion", spent.read)
row("comment removal and rules", spent.parse - spent.read - spent.match)
row("matching", spent.match)
row("analysis (both passes)", spent.analysis)
row("printing", finished - analysis_done)
row("total", finished - started)
