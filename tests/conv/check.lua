-- Collects failed checks and fails the run once, at the end, naming them all.
local check = {}

local failures = {}
local count = 0

local function show(value)
  if type(value) ~= "string" then
    return tostring(value)
  end
  return '"' .. value:gsub("[^\32-\126]", function(byte)
    return string.format("\\x%02X", byte:byte())
  end) .. '"'
end

local function fail(name, message)
  table.insert(failures, name .. ": " .. message)
end

function check.equal(name, actual, expected)
  count = count + 1
  if actual ~= expected then
    fail(name, "expected " .. show(expected) .. ", got " .. show(actual))
  end
end

-- Calls f with the arguments and expects an error whose message equals
-- expected, or matches it when expected begins with "^".
function check.raises(name, expected, f, ...)
  count = count + 1
  local ok, message = pcall(f, ...)
  if ok then
    fail(name, "no error raised")
  elseif type(message) ~= "string" then
    fail(name, "error value " .. show(message))
  elseif expected:sub(1, 1) == "^" and not message:find(expected) then
    fail(name, "error " .. show(message) .. " does not match " .. show(expected))
  elseif expected:sub(1, 1) ~= "^" and message ~= expected then
    fail(name, "expected error " .. show(expected) .. ", got " .. show(message))
  end
end

-- Ends the run: an error listing every failure, or a line with the count.
function check.finish(suite)
  if #failures > 0 then
    error(suite .. ": " .. #failures .. " of " .. count .. " checks failed:\n" ..
          table.concat(failures, "\n"), 0)
  end
  print(suite .. ": all " .. count .. " checks passed")
end

return check
