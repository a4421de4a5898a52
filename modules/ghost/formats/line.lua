-- One line per finding as compilers write them, which Vim's errorformat,
-- Emacs' compilation mode and VS Code's problem matchers read:
--   PATH:LINE:COL: SEVERITY: MESSAGE [CODE]
-- Suppressed findings are not shown, as the report does not show them.
local line = { forTools = true }

function line.ghost(record)
  local out = {}
  for _, finding in ipairs(record.findings or {}) do
    if not finding.suppressed then
      out[#out + 1] = string.format("%s:%d:%d: %s: %s [%s]\n", finding.file, finding.line, finding.column,
        finding.severity, finding.message, finding.code)
    end
  end
  io.stdout:write(table.concat(out))
  io.stdout:flush()
end

return line
