-- The suggestion cases of suggestion_cases.tsv through the findings entry
-- point, run by lua5.4 on the modules themselves: each case's ghost is
-- written as one dictionary, checked, and its one finding of the case's
-- kind read from the places document.
-- usage: lua5.4 suggestions_test.lua suggestion_cases.tsv path/to/modules/places/findings.lua
local cases, entryPoint = arg[1], arg[2]

local function split(text, separator)
  local fields = {}
  for field in (text .. separator):gmatch("(.-)" .. separator) do
    fields[#fields + 1] = field
  end
  return fields
end

local function list(field)
  return field == "" and {} or split(field, "|")
end

-- The codes, as patterns.
local Codes = { talk = "undefined%-talk", choice = "undefined%-choice", variable = "undefined%-variable" }

-- The dictionary of a case: a talk without a name holds the assignments and
-- the line that reports the name, so that it adds no talk of its own.
local function dictionary(case)
  local lines = { "＊" }
  for _, name in ipairs(case.variables) do
    lines[#lines + 1] = "＄" .. name .. "＝1"
  end
  if case.kind == "talk" then
    lines[#lines + 1] = "＞" .. case.name
  elseif case.kind == "choice" then
    lines[#lines + 1] = "＿選ぶ\t" .. case.name
  else
    lines[#lines + 1] = "（" .. case.name .. "）"
  end
  for _, name in ipairs(case.talks) do
    lines[#lines + 1] = "＊" .. name
  end
  for _, name in ipairs(case.words) do
    lines[#lines + 1] = "＠" .. name
    lines[#lines + 1] = "語"
  end
  return table.concat(lines, "\n") .. "\n"
end

-- The places document of a run of the findings entry point on `filename`.
local function findings(filename)
  local written = {}
  local stdout = io.stdout
  io.stdout = { write = function(_, text) written[#written + 1] = text end, flush = function() end }
  -- argparse takes the command line when it is loaded.
  _G.arg, package.loaded.argparse = { filename }, nil
  local ok, message = pcall(dofile, entryPoint)
  io.stdout = stdout
  assert(ok, message)
  return table.concat(written)
end

local failures, count = 0, 0
local directory = os.tmpname()
os.remove(directory)
assert(os.execute("mkdir -p '" .. directory .. "'"))
for line in io.lines(cases) do
  if line ~= "" and line:sub(1, 1) ~= "#" then
    local f = split(line, "\t")
    local case = { kind = f[1], name = f[2], talks = list(f[3]), variables = list(f[4]), words = list(f[5]),
      suggestions = f[6], text = f[7] }
    count = count + 1
    local filename = directory .. "/dic" .. count .. ".txt"
    local file = assert(io.open(filename, "wb"))
    file:write(dictionary(case))
    file:close()
    local document = findings(filename)
    local entry = document:match('{[^{}]-"code":"' .. Codes[case.kind] .. '"[^{}]-}')
    local got, text = "(no finding)", ""
    if entry then
      local names = {}
      for name in entry:match('"suggestions":%[(.-)%]'):gmatch('"(.-)"') do
        names[#names + 1] = name
      end
      got = table.concat(names, "|")
      local readsAsText = entry:match('"readsAsText":(%a+)')
      text = readsAsText and (readsAsText == "true" and "yes" or "no") or ""
    end
    if got ~= case.suggestions or text ~= case.text then
      failures = failures + 1
      print(("FAIL %s %s: got %q (text %q), want %q (text %q)"):format(case.kind, case.name, got, text,
        case.suggestions, case.text))
    end
  end
end
os.execute("rm -rf '" .. directory .. "'")
print(("%d of %d cases failed"):format(failures, count))
os.exit(failures == 0 and count > 0 and 0 or 1)
