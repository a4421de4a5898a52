-- ghost.files.choose, the rule for a listing of files as the page gets it,
-- against the shared table of ghosts (as the page's own test reads it) and
-- beyond it: the same files, their order and -r replace.txt as dicheck-ghost
-- passes them.
--   jq -j <the records below> ghost_files_cases.json | lua5.4 files_test.lua
-- Each case comes as NUL-ended fields: its name, the given folder's name,
-- the number of paths and the paths below it, then "null" or the number of
-- arguments and the arguments.
local files = require "ghost.files"

local input = io.read("a")
local fields, at = {}, 1
for field in input:gmatch("([^%z]*)%z") do
  fields[#fields + 1] = field
end
local function nextField()
  at = at + 1
  return fields[at - 1]
end

local failures, count = 0, 0
local function check(name, ok, why)
  if not ok then
    failures = failures + 1
    print("FAIL " .. name .. ": " .. why)
  end
end

local function same(a, b)
  if #a ~= #b then
    return false
  end
  for i = 1, #a do
    if a[i] ~= b[i] then
      return false
    end
  end
  return true
end

while at <= #fields do
  count = count + 1
  local name, folderName = nextField(), nextField()
  local paths = {}
  for i = 1, tonumber(nextField()) do
    paths[i] = nextField()
  end
  local expected = nextField()
  local choice, problem = files.choose(paths, folderName)
  if expected == "null" then
    -- An empty ghost/master shows no path at all: it looks like a folder
    -- that is no ghost; both end the check before dicheck runs.
    check(name, choice == nil and problem ~= nil, "a choice where there is no dictionary")
  else
    local arguments = {}
    for i = 1, tonumber(expected) do
      arguments[i] = nextField()
    end
    check(name, choice and same(choice.arguments, arguments),
      "arguments " .. (choice and table.concat(choice.arguments, " ") or tostring(problem)))
    if choice then
      local listed = {}
      for _, path in ipairs(paths) do
        listed[path] = true
      end
      for _, file in ipairs(choice.files) do
        check(name, listed[choice.base .. file], file .. " is not among the paths")
      end
    end
  end
end

-- Beyond the table: an archive with one top folder, a folder that is
-- neither a ghost nor its ghost/master, and ghost/master without a
-- dictionary.
local choice = files.choose({ "top/ghost/master/dic.txt", "top/readme.txt" }, "top.nar")
check("an archive's top folder", choice and choice.base == "top/ghost/master/" and choice.ghostName == "top"
  and same(choice.arguments, { "--", "dic.txt" }), "not its ghost/master")
check("no ghost", select(2, files.choose({ "dic.txt" }, "photos")) == "not-a-ghost", "taken for a ghost")
check("no dictionary", select(2, files.choose({ "other.txt" }, "master")) == "no-dictionary", "taken for one")
check("a line break", files.checked({ "sub\nx/dic.txt", "dic.txt" }).lineBreak == true, "not told")

check("the table", count > 0, "no case read")
print(string.format("%d cases, %d failed", count, failures))
os.exit(failures == 0 and 0 or 1)
