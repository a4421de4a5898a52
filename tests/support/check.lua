-- Checks for Lua test scripts run as a bundle's main module: each check
-- counts as passed or failed, and the end of the run reports the counts and
-- exits non-zero when any failed.
local check = {}

local passed, failed = 0, 0

local function show(value)
  if type(value) ~= "string" then
    return tostring(value)
  end
  return '"' .. value:gsub("[^\32-\126]", function(byte)
    return string.format("\\x%02X", byte:byte())
  end) .. '"'
end

local function record(ok, name, detail)
  if ok then
    passed = passed + 1
  else
    failed = failed + 1
    io.write("FAILED ", name, ": ", detail, "\n")
  end
end

function check.equal(name, actual, expected)
  record(actual == expected, name, "expected " .. show(expected) .. ", got " .. show(actual))
end

-- Calls f with the arguments and expects an error whose message equals
-- expected, or matches it as a Lua pattern when expected begins with "^".
function check.raises(name, expected, f, ...)
  local ok, message = pcall(f, ...)
  if ok then
    record(false, name, "no error raised")
  elseif type(message) ~= "string" then
    record(false, name, "error value " .. show(message))
  elseif expected:sub(1, 1) == "^" then
    record(message:find(expected) ~= nil, name, "error " .. show(message) .. " does not match " .. show(expected))
  else
    record(message == expected, name, "expected error " .. show(expected) .. ", got " .. show(message))
  end
end

function check.finish(suite)
  io.write(string.format("%s: %d passed, %d failed\n", suite, passed, failed))
  os.exit(failed == 0 and 0 or 1)
end

return check
