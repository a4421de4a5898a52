-- The path of a checked file as other tools take it: the ghost as given,
-- then ghost/master where the ghost was named by its folder, then the file,
-- with "/" between folders on every system and "." and "name/.." left out,
-- so that `dicheck-ghost .` names ghost/master/dic_talk.txt, as GitHub and
-- SARIF expect from a repository's root.
--
-- toolPath(ghost, inside, file) -> path
--   ghost: the ghost as given, in UTF-8; inside: "ghost/master" or "" (a
--   ghost named by its ghost/master); file: the file as the checker got it,
--   relative to ghost/master.
local Windows = package.config:sub(1, 1) == "\\"

-- What comes before the first folder: "//" (a Windows share), "/", or "".
local function rootOf(path)
  if path:sub(1, 2) == "//" and Windows then
    return "//"
  end
  return path:sub(1, 1) == "/" and "/" or ""
end

return function(ghost, inside, file)
  local path = table.concat({ ghost, inside, file }, "/")
  if Windows then
    path = path:gsub("\\", "/")
  end
  local root = rootOf(path)
  local parts = {}
  for part in path:gmatch("[^/]+") do
    local last = parts[#parts]
    -- A drive ("C:") has nothing above it, and neither has the root: "/.."
    -- is "/".
    if part == ".." and last and last ~= ".." and not last:find(":$") then
      parts[#parts] = nil
    elseif part ~= "." and not (part == ".." and root ~= "" and not last) then
      parts[#parts + 1] = part
    end
  end
  return root .. table.concat(parts, "/")
end
