-- The suggestion cases of suggestion_cases.tsv through the findings entry
-- point, run by lua5.4 on the modules themselves: each case's dictionary is
-- checked as a ghost of its own, and the finding of the case's kind and name
-- read from the places document.
-- usage: lua5.4 suggestions_test.lua suggestion_cases.tsv path/to/modules/places/findings.lua
local cases, entryPoint = arg[1], arg[2]

local function split(text, separator)
  local fields = {}
  for field in (text .. separator):gmatch("(.-)" .. separator) do
    fields[#fields + 1] = field
  end
  return fields
end

-- The codes, as patterns.
local Codes = { talk = "undefined%-talk", choice = "undefined%-choice", variable = "undefined%-variable" }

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

-- An entry up to what it says, which comes last: its code, name and what it
-- may have meant.
local function entryOf(document, kind, name)
  for entry in document:gmatch('{"line":.-"messages":') do
    if entry:find('"code":"' .. Codes[kind] .. '"') and entry:find('"name":"' .. name .. '"', 1, true) then
      return entry
    end
  end
end

local failures, count = 0, 0
local directory = os.tmpname()
os.remove(directory)
assert(os.execute("mkdir -p '" .. directory .. "'"))
for line in io.lines(cases) do
  if line ~= "" and line:sub(1, 1) ~= "#" then
    local kind, name, dictionary, expected, text = table.unpack(split(line, "\t"))
    count = count + 1
    local filename = directory .. "/dic" .. count .. ".txt"
    local file = assert(io.open(filename, "wb"))
    file:write((dictionary:gsub("\\n", "\n"):gsub("\\t", "\t")), "\n")
    file:close()
    local entry = entryOf(findings(filename), kind, name)
    local got, gotText = "(no finding)", ""
    if entry then
      local names = {}
      for suggestion in entry:match('"suggestions":%[(.-)%]'):gmatch('"(.-)"') do
        names[#names + 1] = suggestion
      end
      got = table.concat(names, "|")
      local readsAsText = entry:match('"readsAsText":(%a+)')
      gotText = readsAsText and (readsAsText == "true" and "yes" or "no") or ""
    end
    if got ~= expected or gotText ~= text then
      failures = failures + 1
      print(("FAIL %s %s: got %q (reads as text: %q), want %q (%q)"):format(kind, name, got, gotText, expected, text))
    end
  end
end
os.execute("rm -rf '" .. directory .. "'")
print(("%d of %d cases failed"):format(failures, count))
os.exit(failures == 0 and count > 0 and 0 or 1)
