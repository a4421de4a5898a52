-- GitHub's workflow commands, which put each finding on its lines of a
-- pull request:
--   ::warning file=PATH,line=L,col=C,endLine=L2,endColumn=C2,title=dicheck CODE::MESSAGE
-- (::error for files that cannot be read and syntax errors), with GitHub's
-- escapes: "%", CR and LF in the message, and ":" and "," too in the
-- properties. Suppressed findings are not shown, as the report does not
-- show them.
local github = { forTools = true }

local MessageEscapes = { ["%"] = "%25", ["\r"] = "%0D", ["\n"] = "%0A" }
local PropertyEscapes = { ["%"] = "%25", ["\r"] = "%0D", ["\n"] = "%0A", [":"] = "%3A", [","] = "%2C" }

local function message(text)
  return (text:gsub("[%%\r\n]", MessageEscapes))
end

local function property(text)
  return (text:gsub("[%%\r\n:,]", PropertyEscapes))
end

function github.ghost(record)
  local out = {}
  for _, finding in ipairs(record.findings or {}) do
    if not finding.suppressed then
      out[#out + 1] = string.format("::%s file=%s,line=%d,col=%d,endLine=%d,endColumn=%d,title=%s::%s\n",
        finding.severity, property(finding.file), finding.line, finding.column, finding.endLine, finding.endColumn,
        property("dicheck " .. finding.code), message(finding.message))
    end
  end
  io.stdout:write(table.concat(out))
  io.stdout:flush()
end

return github
