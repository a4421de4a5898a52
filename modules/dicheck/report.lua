-- The run's report: one line per finding, in the order found, printed once
-- when the run is over. The observer of a run learns of every line instead.
--
-- Report.new(observer) -> report
-- report:add(line, kind, filename, name, position, length): a line (its
--   fields joined already) of the kind of its first field, about the file
--   as given, the name it reports and where it stands in the prepared text
--   (`length`: the bytes it takes there, when not the name's own).
-- report:finding(kind, name, reportFile, tag, number, filename, position,
--   length): the line of a finding of the analysis at line `number` of the
--   section `tag`.
-- report:print(): writes the report, when it holds anything.
local StringBuffer = require "string_buffer"
local ReportOutput = require "dicheck.report_output"

local concat, format = table.concat, string.format

local Sep = "\t"
local NewLine = ReportOutput.NewLine

local Report = {}
Report.__index = Report

function Report.new(observer)
  return setmetatable({ output = StringBuffer(), observer = observer }, Report)
end

function Report:add(line, kind, filename, name, position, length)
  self.output:append(line):append(NewLine)
  local observer = self.observer
  if observer then
    observer.finding(line, kind, filename, name, position, length)
  end
end

function Report:finding(kind, name, reportFile, tag, number, filename, position, length)
  self:add(concat({ kind, name, "at", reportFile, tag, format("%s行目", number) }, Sep), kind, filename, name, position,
    length)
end

function Report:print()
  local output = self.output
  if output:strlen() > 0 then
    ReportOutput.write(output:tostring())
  end
end

return Report
