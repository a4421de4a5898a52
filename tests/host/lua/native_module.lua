-- Main module of the native-module test: requires the native module callback
-- from package.cpath (the test names its folder) and calls back and forth
-- between it and this program's interpreter.
local check = require("check")

local marker = {}
debug.getregistry().callback_marker = marker

local callback = require("callback")
check.equal("opener called with the name", callback.name, "callback")
check.equal("found on package.cpath", callback.file, package.searchpath("callback", package.cpath))
check.equal("recorded as loaded", package.loaded.callback, callback)
check.equal("string pushed by the module", callback.text, "made by the module")

check.equal("integers added", callback.add(40, 2), 42)
check.raises("argument checked", "bad argument #2 to 'callback.add' (number expected, got string)",
  callback.add, 1, "two")

local got
local a, b = callback.call(function(...)
  got = table.pack(...)
  return "first", "second"
end, 1, "two")
check.equal("number of arguments passed", got.n, 2)
check.equal("first argument", got[1], 1)
check.equal("second argument", got[2], "two")
check.equal("first result", a, "first")
check.equal("second result", b, "second")
check.raises("error raised in the Lua function", "raised in Lua", callback.call, function()
  error("raised in Lua", 0)
end)

-- One state: what the script stores the module reads, and the other way round.
check.equal("registry read by the module", callback.registry("callback_marker"), marker)
callback.set_global("set_by_module", marker)
check.equal("global set by the module", _G.set_by_module, marker)

check.finish("native module")
