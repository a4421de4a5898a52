-- Main module of the host tests: the first word names what to do.
local scenario, extra = ...

local function with_tostring(result)
  return setmetatable({}, {__tostring = function() return result end})
end

-- An object whose finaliser shows whether the state was closed.
local function watch_close()
  return setmetatable({}, {__gc = function() io.write("closed\n") end})
end

local scenarios = {
  ["raise-nil"] = function() error(nil) end,
  ["raise-integer"] = function() error(42) end,
  ["raise-float"] = function() error(1.5) end,
  ["raise-string"] = function() error("boom") end,
  ["raise-boolean"] = function() error(false) end,
  ["raise-table"] = function() error({}) end,
  ["raise-described"] = function() error(with_tostring("described error")) end,
  ["raise-described-number"] = function() error(with_tostring(7)) end,
  ["traceback-replaced"] = function()
    debug.traceback = function(msg, level) return "replaced: " .. msg .. " " .. level end
    error("plain", 0)
  end,
  ["traceback-table"] = function()
    debug.traceback = function() return {} end
    error("plain", 0)
  end,
  ["exit"] = function()
    local watched = watch_close()
    io.write("before exit\n")
    os.exit(3)
    io.write("after exit\n")
    return watched
  end,
  ["close-normal"] = function()
    local watched = watch_close()
    return watched, false
  end,
  ["close-error"] = function()
    local watched = watch_close()
    error("fails")
    return watched
  end,
  ["loop"] = function()
    io.write("looping\n")
    io.stdout:flush()
    while true do end
  end,
  -- Blocks inside the C library: opening a FIFO waits for a writer.
  ["block"] = function()
    io.write("blocking\n")
    io.stdout:flush()
    io.open(extra, "r")
    io.write("opened\n")
  end,
}

return scenarios[scenario]()
