-- A file's name as reports show it: doubled separators made single, and
-- everything up to the ghost's master folder dropped.
local DirSep = package.config:sub(1, 1)
local GhostMaster = DirSep .. "ghost" .. DirSep .. "master" .. DirSep

return function(filename)
  local name = filename:gsub(DirSep .. DirSep, DirSep)
  local _, last = name:find(GhostMaster, 1, true)
  if last then
    name = name:sub(last + 1)
  end
  return name
end
