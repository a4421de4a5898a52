-- Where a ghost named on dicheck-ghost's command line has its ghost/master,
-- found and entered as the shell's cd would: the folder itself when it holds
-- ghost/master, else the folder when it is a ghost/master.
--
-- enterMaster(start, name) -> master, ghostFolder | nil, message
--   start: the folder the program began in, as the shell names it
--   (folders.current); name: the ghost as given. master: ghost/master's
--   path, now the current folder; ghostFolder: the folder that holds it.
local folders = require "folders"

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

return function(start, name)
  local folder = logicalPath(start, name)
  local master = logicalPath(folder, "ghost/master")
  if not folders.is_folder(master) then
    master = folder
    if not (folders.is_folder(folder) and folder:sub(-#MasterSuffix) == MasterSuffix) then
      return nil, "not a ghost's folder nor its ghost/master: " .. name
    end
  end
  local entered, message = folders.change(master)
  if not entered then
    return nil, message
  end
  return master, master:sub(1, -#MasterSuffix - 1)
end

