-- Where a check's time goes: the clock time of each stage of the ghost
-- module's check, in milliseconds, which the page's benchmark prints.
--
--   local times = StageTimes.new()
--   times:measure(stage, fn, ...) -> what fn(...) returns; adds its time to
--     times.ms[stage], but for the time of the stages measured within it,
--     which count for those alone.
local StageTimes = {}
StageTimes.__index = StageTimes

function StageTimes.new()
  return setmetatable({ ms = {}, within = 0 }, StageTimes)
end

function StageTimes:measure(stage, fn, ...)
  local outer = self.within
  self.within = 0
  local start = os.clock()
  local results = table.pack(fn(...))
  local took = (os.clock() - start) * 1000
  self.ms[stage] = (self.ms[stage] or 0) + took - self.within
  self.within = outer + took
  return table.unpack(results, 1, results.n)
end

return StageTimes
