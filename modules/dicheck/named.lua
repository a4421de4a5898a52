-- Whether a file as given is called `name`: its last part, after "/" or
-- "\" on every system, as SATORI's own files are found in any folder.
return function(filename, name)
  if filename == name then
    return true
  end
  local folder = filename:sub(-#name - 1, -#name - 1)
  return (folder == "/" or folder == "\\") and filename:sub(-#name) == name
end
