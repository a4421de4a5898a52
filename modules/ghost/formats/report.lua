-- The report: the checker's lines as dicheck writes its report (CP932 with
-- CR LF on Windows), out before the next ghost's header, wherever both
-- streams go.
local ReportOutput = require "dicheck.report_output"

local report = { forTools = false }

function report.ghost(record)
  local lines = record.printed
  if lines and #lines > 0 then
    ReportOutput.write(table.concat(lines, ReportOutput.NewLine) .. ReportOutput.NewLine)
  end
  io.stdout:flush()
end

return report
