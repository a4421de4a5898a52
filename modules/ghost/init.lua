-- The ghost module: everything decided per ghost, for dicheck-ghost, and for
-- the page and the language server through the WebAssembly build. The
-- caller lists files and provides their bytes; the module decides.
--
--   local ghost = require "ghost"
--   1. ghost.files.checked(paths [, exists]) or ghost.files.choose(paths,
--      folderName): which files are checked, in which order, with which
--      replace list, and the checker's command line (see ghost.files).
--   2. With the choice's `files` in the current folder (ghost/master; the
--      web build's memory file system for JavaScript callers):
--      ghost.check(choice, suppressionsText [, options]) -> decisions (see
--      ghost.decisions): every finding with its place, report line and
--      whether a directive or the suppressions file hides it, the unused
--      directives, the lines to print, the stale entries, and the texts of
--      the suppressions file for --suppress-all and --prune-suppressions;
--      and `times`, the milliseconds its stages took (the checker, the
--      places, the suggestions, the ghost module's own decisions).
--      suppressionsText: the bytes of the ghost's dicheck-suppressions.txt
--      (ghost.suppressionsName, in the folder that holds ghost/master), or
--      nil when it has none. options: { suggest = whether the findings that
--      name something undefined also hold what they may have meant
--      (places.meant), codePoints = whether columns count code points
--      instead of UTF-16 code units }.
-- Every value in and out is a string, a number, a boolean or a table of
-- them, so that it can cross to JavaScript as JSON.
local Text = require "dicheck.text"
local runChecker = require "ghost.run_checker"
local StageTimes = require "ghost.stage_times"
local decide = require "ghost.decisions"
local suppressions = require "ghost.suppressions"
local utf8Names = require "ghost.utf8_names"

local ghost = {}

ghost.files = require "ghost.files"
ghost.suppressionsName = suppressions.Name

-- The texts of the checked files as far as directives need them: a file
-- without the word of a directive has none, and is not decoded.
local function directiveTexts(paths)
  local texts = {}
  for i, path in ipairs(paths) do
    local bytes = Text.bytes(path)
    local text = bytes and (bytes:find("dicheck-", 1, true) and Text.decode(bytes) or "")
    texts[i] = { file = path, text = text }
  end
  return texts
end

function ghost.check(choice, suppressionsText, options)
  options = options or {}
  local times = StageTimes.new()
  local entries = runChecker(choice.arguments, options.suggest, options.codePoints, times)
  local decisions = times:measure("ghost", function()
    utf8Names.entries(entries)
    local decided = decide(entries, directiveTexts(choice.dictionaries), suppressionsText)
    utf8Names.entries(decided.unusedDirectives)
    return decided
  end)
  decisions.times = times.ms
  return decisions
end

return ghost
