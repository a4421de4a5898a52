-- Runs the dicheck module once and hands back its inner functions and
-- patterns, found through the debug library when `main` is called. The module
-- itself stays as shipped.
--   local internals = require("internals")(path_to_dicheck_lua [, words [, on_main]])
--   internals.parse, internals.Grammar, internals.isReserved, ...
-- words: the command line (default: one empty input). on_main(internals) runs
-- before the body of `main`, so it can replace upvalues with internals.replace.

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

-- Every upvalue reachable from `main` through the functions it refers to,
-- also those behind the `__index` function of a table's metatable (a table
-- that fills itself on lookup), by name; the first one met wins.
local function collect(main)
  local internals, visited, queue = { main = main }, { [main] = true }, { main }
  while #queue > 0 do
    local fn = table.remove(queue, 1)
    for name, value in pairs(upvalues(fn)) do
      if internals[name] == nil then
        internals[name] = value
      end
      if type(value) == "table" then
        local metatable = getmetatable(value)
        value = type(metatable) == "table" and rawget(metatable, "__index")
      end
      if type(value) == "function" and not visited[value] then
        visited[value] = true
        queue[#queue + 1] = value
      end
    end
  end
  -- Replaces the value of an upvalue in every function of `owners` that has it.
  function internals.replace(name, value, owners)
    for _, owner in ipairs(owners) do
      local i = 1
      while true do
        local upname = debug.getupvalue(internals[owner], i)
        if not upname then
          break
        end
        if upname == name then
          debug.setupvalue(internals[owner], i, value)
        end
        i = i + 1
      end
    end
  end
  return internals
end

return function(module_path, words, on_main)
  local internals
  local function onCall()
    local fn = debug.getinfo(2, "f").func
    local names = upvalues(fn)
    if names.parse and names.interpret and names.getReplaceList then
      debug.sethook()
      internals = collect(fn)
      if on_main then
        on_main(internals)
      end
    end
  end
  local saved_arg = arg
  arg = { [0] = "dicheck", table.unpack(words or { "/dev/null" }) }
  local chunk = assert(loadfile(module_path))
  debug.sethook(onCall, "c")
  chunk()
  debug.sethook()
  arg = saved_arg
  return assert(internals, "main was not called")
end
