-- Which files of a ghost the checker gets, in which order, and with which
-- replace list. Pure: it sees only paths (relative, "/" between folders,
-- bytes as the file system gives them), never the files.
--
-- files.checked(paths [, exists]) -> choice | nil, problem
--   paths: every entry below ghost/master that is not a folder, relative to
--     it; exists(path): whether a path exists there, links followed (by
--     default, whether it is among `paths`).
--   choice: { dictionaries = every dic*.txt at any depth, and satori_conf.txt
--     and the after-list replace_after.txt of ghost/master itself, sorted by
--     their bytes;
--     replace = "replace.txt" when ghost/master holds one, else nil;
--     arguments = the checker's command line, run inside ghost/master;
--     files = the dictionaries and the replace list: what has to be there;
--     lineBreak = true when a dictionary's path holds one: dicheck-ghost
--     refuses such a ghost, since its report lines and the suppressions file
--     are read one a line, while the page and the editor take its findings
--     as data }
--   problem: "no-dictionary".
--
-- files.master(paths, folderName) -> base, ghostName | nil
--   Where ghost/master lies among a listing of every file below the folder
--   the user gave (as the page gets it): the folder is the ghost's folder, a
--   folder above it (an archive with one top folder), or ghost/master
--   itself. base: the prefix of ghost/master in `paths` ("" for ghost/master
--   itself); ghostName: the ghost folder's name, or nil when not known;
--   nil when the folder is no ghost. folderName: the given folder's name, or
--   nil when it is not known.
--
-- files.choose(paths, folderName) -> choice | nil, problem
--   Both for such a listing: the choice also holds `base` and `ghostName`,
--   and `suppressions`: the path in `paths` of the ghost's suppressions file
--   (ghost.suppressions) when the listing holds it; problem "not-a-ghost"
--   besides the others.
--
-- files.ofArguments(arguments) -> choice
--   The choice of a command line as `checked` makes it (or of one file
--   alone: { "--", path }), with `arguments` and `dictionaries`.
local suppressions = require "ghost.suppressions"

local files = {}

local Master = "ghost/master/"
local Replace = "replace.txt"
local Config = "satori_conf.txt"
-- Read by the checker as the list of texts that SATORI rewrites after each
-- talk, not as a dictionary: a ghost with no other file has none.
local AfterList = "replace_after.txt"

local function isDictionary(path)
  local name = path:match("[^/]*$")
  return #name >= #"dic.txt" and name:sub(1, 3) == "dic" and name:sub(-4) == ".txt"
end

function files.checked(paths, exists)
  local dictionaries = {}
  local listed = {}
  local lineBreak = nil
  local afterList = false
  for _, path in ipairs(paths) do
    listed[path] = true
    if isDictionary(path) or path == Config or path == AfterList then
      if path:find("\n", 1, true) then
        lineBreak = true
      end
      afterList = afterList or path == AfterList
      dictionaries[#dictionaries + 1] = path
    end
  end
  if #dictionaries == (afterList and 1 or 0) then
    return nil, "no-dictionary"
  end
  -- The host never sets a locale: strings compare by their bytes, as in C's.
  table.sort(dictionaries)
  exists = exists or function(path) return listed[path] end
  local replace = exists(Replace) and Replace or nil
  local arguments = replace and { "-r", replace, "--" } or { "--" }
  local needed = {}
  for i, path in ipairs(dictionaries) do
    arguments[#arguments + 1] = path
    needed[i] = path
  end
  needed[#needed + 1] = replace
  return { dictionaries = dictionaries, replace = replace, arguments = arguments, files = needed, lineBreak = lineBreak }
end

local function startsWith(text, prefix)
  return text:sub(1, #prefix) == prefix
end

local function anyStartsWith(paths, prefix)
  for _, path in ipairs(paths) do
    if startsWith(path, prefix) then
      return true
    end
  end
  return false
end

function files.master(paths, folderName)
  if anyStartsWith(paths, Master) then
    return Master, folderName
  end
  local top
  for _, path in ipairs(paths) do
    local first = path:match("^[^/]*")
    if top and first ~= top then
      top = false
      break
    end
    top = first
  end
  if top and anyStartsWith(paths, top .. "/" .. Master) then
    return top .. "/" .. Master, top
  end
  if folderName == nil or folderName == "master" then
    return ""
  end
  return nil
end

function files.choose(paths, folderName)
  local base, ghostName = files.master(paths, folderName)
  if not base then
    return nil, "not-a-ghost"
  end
  local inside = {}
  for _, path in ipairs(paths) do
    if startsWith(path, base) then
      inside[#inside + 1] = path:sub(#base + 1)
    end
  end
  local choice, problem = files.checked(inside)
  if choice then
    choice.base, choice.ghostName = base, ghostName
    -- The file lies beside ghost/master, which the listing holds only when
    -- it holds the ghost's folder.
    if base ~= "" then
      local path = base:sub(1, -#Master - 1) .. suppressions.Name
      for _, listed in ipairs(paths) do
        if listed == path then
          choice.suppressions = path
          break
        end
      end
    end
  end
  return choice, problem
end

function files.ofArguments(arguments)
  local dictionaries = {}
  local after = false
  for _, argument in ipairs(arguments) do
    if after then
      dictionaries[#dictionaries + 1] = argument
    end
    after = after or argument == "--"
  end
  return { arguments = arguments, dictionaries = dictionaries }
end

return files
