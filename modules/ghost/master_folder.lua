-- Where a ghost named on dicheck-ghost's command line has its ghost/master,
-- found and entered as the shell's cd would: the folder itself when it holds
-- ghost/master, else the folder when it is a ghost/master.
--
-- enterMaster(start, name) -> master, ghostFolder, inside | nil, message
--   start: the folder the program began in, as the shell names it
--   (folders.current), and the current folder; name: the ghost as given.
--   master: ghost/master's path, now the current folder; ghostFolder: the
--   folder that holds it; inside: where ghost/master lies in the folder
--   given, "ghost/master" or "" (the folder is ghost/master).
local folders = require "folders"

local Windows = package.config:sub(1, 1) == "\\"

local MasterSuffix = "/ghost/master"

-- The folder the shell's cd makes of `name` from `base`: "." and ".." are
-- taken by their names, not through links.
local function logicalPath(base, name)
  local parts = {}
  local path = name:sub(1, 1) == "/" and name or base .. "/" .. name
  for part in path:gmatch("[^/]+") do
    if part == ".." then
      parts[#parts] = nil
    elseif part ~= "." then
      parts[#parts + 1] = part
    end
  end
  return "/" .. table.concat(parts, "/")
end

-- How the folder names of either system are made and taken apart:
-- folder(start, name): the folder `name` names from `start`; masterOf(folder):
-- the ghost/master inside it; isMaster(folder): whether folder ends in
-- ghost/master; ghostOf(master): the folder above that ghost/master.
local Posix = {
  folder = logicalPath,
  masterOf = function(folder) return logicalPath(folder, "ghost/master") end,
  isMaster = function(folder) return folder:sub(-#MasterSuffix) == MasterSuffix end,
  ghostOf = function(master) return master:sub(1, -#MasterSuffix - 1) end,
}

-- On Windows names are in the system's code page, where "\" can be the
-- second byte of a character: the system takes them apart, drive letters,
-- "\\server\share", "C:" and both separators included. Appending "\" is
-- safe.
local function fullPath(path)
  return assert(folders.full_path(path))
end

local WindowsFolders = {
  -- From the current folder, which is `start`; "\." drops a final
  -- separator.
  folder = function(_, name) return fullPath(fullPath(name) .. "\\.") end,
  masterOf = function(folder) return fullPath(folder .. "\\ghost\\master") end,
  ghostOf = function(master) return fullPath(master .. "\\..\\..") end,
}
function WindowsFolders.isMaster(folder)
  return WindowsFolders.masterOf(WindowsFolders.ghostOf(folder)) == folder
end

local System = Windows and WindowsFolders or Posix

return function(start, name)
  local folder = System.folder(start, name)
  local master = System.masterOf(folder)
  if not folders.is_folder(master) then
    master = folder
    if not (folders.is_folder(folder) and System.isMaster(folder)) then
      return nil, "not a ghost's folder nor its ghost/master: " .. name
    end
  end
  local entered, message = folders.change(master)
  if not entered then
    return nil, message
  end
  return master, System.ghostOf(master), master == folder and "" or "ghost/master"
end
