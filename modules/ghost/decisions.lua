-- The final list of a ghost's findings: the checker's report entries with
-- the directives of the checked files and the suppressions file applied.
--
-- decide(entries, texts, suppressionsText) -> decisions
--   entries: the checker's report entries (places.report_places), in order;
--   texts: list of { file = a checked file as given, text = its text as the
--     text stage gives it, or nil when it does not open }, in the checker's
--     order;
--   suppressionsText: the suppressions file's text, or nil when there is none.
-- decisions:
--   findings: the entries, each with `covered = true` when a directive
--     covers it and `suppressed = true` when the suppressions file does;
--   unusedDirectives: the directives that cover nothing or name an unknown
--     code, as entries like the findings' ({ line, code, file, range,
--     unknownCodes }): line "unused directive:<TAB>FILE<TAB>line<TAB>N",
--     FILE as the report cuts it, code "unused-directive", unknownCodes as
--     ghost.directives gives them;
--   printed: the lines to show, in order: the findings neither covered nor
--     suppressed, then the unused directives;
--   stale: the number of entries of the suppressions file that match nothing;
--   suppressions: the text of a suppressions file for every finding that no
--     directive covers (--suppress-all);
--   pruned: the suppressions file's text without its stale entries, or nil
--     when there is no file or nothing to drop (--prune-suppressions).
local readDirectives = require "ghost.directive_reader"
local applyDirectives = require "ghost.directives"
local suppressions = require "ghost.suppressions"
local reportName = require "dicheck.report_name"

return function(entries, texts, suppressionsText)
  local files = {}
  for _, file in ipairs(texts) do
    if file.text then
      files[#files + 1] = { file = file.file, directives = readDirectives(file.text) }
    end
  end
  local unused = applyDirectives(entries, files)

  local uncovered = {}
  for _, finding in ipairs(entries) do
    if not finding.covered then
      uncovered[#uncovered + 1] = finding
    end
  end
  local stale, pruned = 0, nil
  if suppressionsText then
    stale = suppressions.apply(uncovered, suppressions.read(suppressionsText))
    pruned = suppressions.prune(suppressionsText, uncovered)
  end

  local printed, unusedDirectives = {}, {}
  for _, finding in ipairs(uncovered) do
    if not finding.suppressed then
      printed[#printed + 1] = finding.line
    end
  end
  for i, directive in ipairs(unused) do
    local line = table.concat({ "unused directive:", reportName(directive.file), "line", directive.line }, "\t")
    unusedDirectives[i] = { line = line, code = "unused-directive", file = directive.file, range = directive.range,
      unknownCodes = directive.unknownCodes }
    printed[#printed + 1] = line
  end
  return {
    findings = entries,
    unusedDirectives = unusedDirectives,
    printed = printed,
    stale = stale,
    suppressions = suppressions.write(uncovered),
    pruned = pruned,
  }
end
