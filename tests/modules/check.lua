-- Checks for Lua test scripts run as a bundle's main module: each check
-- counts as passed or failed, and the end of the run reports the counts and
-- exits non-zero when any failed.
local check = {}

local passed, failed = 0, 0

local function show(value)
  if type(value) == "string" then
    return string.format("%q", value)
  end
  return tostring(value)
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

-- Calls f with the arguments and expects an error whose message matches
-- the Lua pattern.
function check.raises(name, pattern, f, ...)
  local ok, message = pcall(f, ...)
  if ok then
    record(false, name, "no error raised")
  else
    record(type(message) == "string" and message:find(pattern) ~= nil, name,
           "error " .. show(message) .. " does not match " .. show(pattern))
  end
end

function check.finish(suite)
  io.write(string.format("%s: %d passed, %d failed\n", suite, passed, failed))
  os.exit(failed == 0 and 0 or 1)
end

return check
