-- Loader chunk: puts the bundle searcher ahead of the file system and runs
-- the main module (the host names it; "dicheck" for the program) with the
-- command-line words.
local lua_bundle, main_module = ...

local function load_string(text, name)
  if _VERSION == "Lua 5.1" then
    return loadstring(text, name)
  end
  return load(text, name)
end

local function lua_loader(name)
  local sep = package.config:sub(1, 1)
  local lookup = (name:gsub(sep, "."))
  local entry = lua_bundle[lookup]
  if entry == nil then
    entry = lua_bundle[lookup .. ".init"]
  end
  if type(entry) == "string" then
    local chunk, message = load_string(entry, lookup)
    if chunk then
      return chunk
    end
    error(string.format("error loading module '%s' from the bundle:\n\t%s", lookup, message), 0)
  elseif type(entry) == "function" then
    return entry
  elseif entry == nil then
    return string.format("\n\tno module '%s' in the bundle", lookup)
  end
end

-- A state kept from a run before has it, with the same bundle.
local searchers = package.loaders or package.searchers
if not searchers.bundle then
  searchers.bundle = lua_loader
  table.insert(searchers, 2, lua_loader)
end

local unpack = unpack or table.unpack
local main = searchers.bundle(main_module or "dicheck")
if type(main) == "function" then
  main(unpack(arg, 1, #arg))
else
  error(main, 0)
end
