-- Where a check's time goes: the clock time of each stage of the ghost
-- module's check, in milliseconds, which the page's benchmark prints.
--
--   local times = StageTimes.new()
--   times:measure(stage, fn, ...) -> what fn(...) returns; adds its time to
--     times[stage].
local StageTimes = {}
StageTimes.__index = StageTimes

function StageTimes.new()
  return setmetatable({}, StageTimes)
end

function StageTimes:measure(stage, fn, ...)
  local start = os.clock()
  local results = table.pack(fn(...))
  self[stage] = (self[stage] or 0) + (os.clock() - start) * 1000
  return table.unpack(results, 1, results.n)
end

return StageTimes
