-- dicheck: checks SATORI dictionary files and reports files that do not open,
-- syntax errors, variables that are never read or never assigned, and jumps
-- and choices to talks that no file has. Loading this module performs one
-- whole run: the command line, then each stage in turn (loading every file,
-- the two walks of the analysis, the report).
--
-- The places entry point runs this module with an observer, a table, instead
-- of the command-line words (which are strings); the observer's `arguments`,
-- when it has them, are the command line. The grammar then records
-- where each element, line and section begins, and the observer is told of
-- every prepared text, every parsed file, every report line and, in the
-- first pass, every occurrence of a name; it writes the run's result instead
-- of the report.
local observer = type((...)) == "table" and (...) or nil

local argparse = require "argparse"
local load = require "dicheck.load"
local afterList = require "dicheck.after_list"
local analysis = require "dicheck.analysis"
local pluginNames = require "dicheck.plugins"
local Report = require "dicheck.report"

-- Every file's parse tree lives until the end of the run, so each collection
-- cycle marks all the trees made so far once more, while the texts they are
-- made from die as soon as they are matched. A pause between cycles somewhat
-- longer than the default 200 % means fewer such marks for some more memory;
-- the generational mode would keep a little less memory, at a higher cost in
-- time than those marks.
collectgarbage("incremental", 250)

-- The whole run over the parsed command line: the first walk's result.
local function main(args, report)
  local data, replace_list, afterTexts = {}, {}, {}
  if args.r then
    local list, message = load.readList(args.r)
    if message then
      report:add(message, "not found:", args.r)
    end
    replace_list = list or replace_list
  end
  for _, filename in ipairs(args.input) do
    if afterList.named(filename) then
      local _, message = afterList.read(filename, afterTexts)
      if message then
        report:add(message, "not found:", filename)
      end
    else
      local tree = load.parse(filename, replace_list, report, observer)
      if tree then
        data[#data + 1] = tree
        if observer then
          observer.parsed(filename, tree)
        end
      end
    end
  end
  local run = { plugins = pluginNames(data), afterTexts = afterTexts, report = report, observer = observer }
  return analysis.interpret(data, run, analysis.interpret(data, run))
end

local parser = argparse("dicheck", "Dicheck"):add_help(false)
parser:argument("input", "input files"):args("+")
parser:option("-r", "replace.txt")
-- Added last so that the options read "-r", then "-h".
parser:add_help(true)

local report = Report.new(observer)
local names = main(parser:parse(observer and observer.arguments), report)

if observer then
  observer.finish(names)
else
  report:print()
end
