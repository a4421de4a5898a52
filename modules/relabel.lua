-- Line and column of a byte position, for syntax-error reports.

-- Lines are counted by LF bytes before and at the position; the column is the
-- number of bytes after the last of them, at least 1.
local function calcline(text, position)
  if position == 1 then
    return 1, 1
  end
  local line, lineStart = 1, 1
  local lf = text:find("\n", 1, true)
  while lf and lf <= position do
    line = line + 1
    lineStart = lf + 1
    lf = text:find("\n", lf + 1, true)
  end
  local last = math.min(position, #text)
  local column = last - lineStart + 1
  if column < 1 then
    column = 1
  end
  return line, column
end

return { calcline = calcline }
