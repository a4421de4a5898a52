-- The values a report line holds besides its kind, read back from the line
-- as the checker and the ghost module write it: the fixed fields are taken
-- from its end, since a file name may hold a tab, and the name is the
-- entry's own, since a name may too.
--
-- fieldsOf(entry) -> { name, tag, row, line, col } (those the line has)
--   entry: a report entry (places.report_places) or an unused directive's
--   (ghost.decisions). Variable, jump and choice lines: name, tag (the talk
--   or word group) and row (N of N行目); syntax errors and "）" expected:
--   line and col; unused directives: line.
local Named = {
  ["unused-variable"] = true,
  ["undefined-variable"] = true,
  ["undefined-talk"] = true,
  ["undefined-choice"] = true,
}
local Placed = { ["syntax-error"] = true, ["paren-not-closed"] = true }

return function(entry)
  local line, code = entry.line, entry.code
  if Named[code] then
    local tag, row = line:match("\t([^\t]*)\t(%d+)行目$")
    return { name = entry.name, tag = tag, row = row }
  elseif Placed[code] then
    local number, column = line:match("\tbefore\tline\t(%d+)\tcol\t(%d+)$")
    return { line = number, col = column }
  elseif code == "unused-directive" then
    return { line = line:match("\tline\t(%d+)$") }
  end
  return {}
end
