-- Runs the dicheck module once over an empty input and hands back its inner
-- functions and patterns, found through the debug library while `main` is
-- being called. The module itself stays as shipped.
--   local internals = require("internals")(path_to_dicheck_lua)
--   internals.parse, internals.Grammar, internals.isReserved, ...

local function upvalues(fn)
  local found = {}
  local i = 1
  while true do
    local name, value = debug.getupvalue(fn, i)
    if not name then
      return found
    end
    found[name] = value
    i = i + 1
  end
end

return function(module_path)
  local internals
  local function onCall()
    local fn = debug.getinfo(2, "f").func
    local names = upvalues(fn)
    if names.parse and names.interpret and names.getReplaceList then
      debug.sethook()
      internals = names
      internals.main = fn
      for name, value in pairs(upvalues(names.parse)) do
        internals[name] = value
      end
      for name, value in pairs(upvalues(names.interpret)) do
        internals[name] = value
      end
      for name, value in pairs(upvalues(internals.isReserved)) do
        internals[name] = value
      end
    end
  end
  local saved_arg = arg
  arg = { [0] = "dicheck", "/dev/null" }
  local chunk = assert(loadfile(module_path))
  debug.sethook(onCall, "c")
  chunk()
  debug.sethook()
  arg = saved_arg
  return assert(internals, "main was not called")
end
